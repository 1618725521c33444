/*
 * Turns a bout comparison's records into one tab-separated text whose header and line layout
 * depend on singleBout. Build does nothing, and the extended and raw texts stay empty.
 */
#include "BoutCompDataExporter.h"

#include "BoutComparison.h"
#include "CQelProtocol.h"
#include "DateTime.h"
#include "ExportText.h"

BoutCompDataExporter::BoutCompDataExporter(const BoutComparison& comparison, bool /*metric*/,
                                           bool singleBout, const NumberSeparators& separators)
    : comparison_(comparison), singleBout_(singleBout), separators_(separators)
{
}

std::string BoutCompDataExporter::GetCompactText()
{
    // The records are fetched on each call, so each text reflects the comparison as it stands at
    // that moment.
    const std::vector<BoutComparisonData> records = comparison_.GetRecords();
    auto number = [this](double value, int precision, int digits) {
        return FloatToText(value, ffNumber, precision, digits, separators_);
    };

    std::string text = "Test #\tSubject\tDate\tTD\t";
    text += singleBout_ ? "BW [kg]\tPP [W/kg]\tAP [W/kg]\tMP [W/kg]\tPD [W/kg]\ttPP [ms]\n"
                        : "Wdec [%]\tPPdec [%]\tFIw\tFIpp\n";
    int n = 0;
    for (const BoutComparisonData& r : records) {
        // Test # counts the records from 1 in the order they come, and is not a stored number.
        text += std::to_string(++n) + '\t' + ExportText::Cell(r.Subject) + '\t' +
                ShownDateTime(DateTimeText, r.Date) + '\t' + std::to_string(r.TD) + '\t';
        // tPP is scaled by 1000 to match the milliseconds header, so 0.125 becomes 125. The brake
        // weight goes through its own formatter rather than number.
        if (singleBout_)
            text += BrakeWeightText(r.BW, ffNumber, 4, 1, separators_) + '\t' + number(r.PP, 6, 2) + '\t' + number(r.AP, 6, 2) + '\t' +
                    number(r.MP, 6, 2) + '\t' + number(r.PD, 6, 2) + '\t' +
                    number(double(r.tPP) * 1000.0, 5, 2) + '\n';
        else
            text += number(r.Wdec, 6, 2) + '\t' + number(r.PPdec, 6, 2) + '\t' + number(r.FIw, 6, 2) +
                    '\t' + number(r.FIpp, 6, 2) + '\n';
    }
    return text;
}
