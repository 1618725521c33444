/*
 * Writes a whole-test analysis as tab-separated text. The compact text holds the subject's name,
 * then a header row and a row of peak power, power drop and drop rate, each also per counted
 * kilogram, then the per-second table with the test's creation time on every row. It also copies
 * the test's flywheel log. The raw text writes that copy, so it stays empty until a compact text
 * has been made.
 */
#include "TestDataExporter.h"

#include <cmath>

#include "Analysis.h"
#include "DateTime.h"
#include "ExportText.h"
#include "ShownWeights.h"
#include "StringTable.h"

TestDataExporter::TestDataExporter(const Analysis& analysis, bool /*metric*/,
                                   const NumberSeparators& separators)
    : analysis_(analysis), separators_(separators)
{
}

std::string TestDataExporter::Number(double value, int precision, int digits) const
{
    return FloatToText(value, ffNumber, precision, digits, separators_);
}

std::string TestDataExporter::GetCompactText()
{
    const CQelTest& test = *analysis_.GetTest();
    log_ = test.GetFlyWheelLog();
    const CQelPerson& person = test.RequirePerson();

    // Whole kilograms, so a weight under 1 kg counts as 1 too.
    const double kg = CountedWeight(std::trunc(test.GetPersonWeight() * 0.001));

    std::string text = "Name:           \t" +
                       ExportText::Cell(person.GetFirstName() + " " + person.GetLastName()) + "\n\n";

    // Six header texts, matching the six values of the row below them.
    for (int id : {7085, 7087, 7088, 7089, 7090})
        text += StringTable::Text(id) + '\t';
    text += StringTable::Text(7091) + '\n';

    const double peakPower = analysis_.GetPeakPower();
    const double powerDrop = analysis_.GetPowerDrop();
    const double powerDropRate = analysis_.GetPowerDropRate();
    for (double value : {peakPower, peakPower / kg, powerDrop, powerDrop / kg, powerDropRate})
        text += Number(value, 6, 2) + '\t';
    // The last value, drop rate per kilogram, gets three decimals where the others get two, and
    // the row ends with a tab before the line break.
    text += Number(powerDropRate / kg, 6, 3) + "\t\n\n";

    for (int id : {7078, 7084, 7086})
        text += StringTable::Text(id) + '\t';
    text += StringTable::Text(7085) + '\n';

    const std::string created = ShownDateTime(DateTimeText, test.GetCreated());
    // Each row holds the creation time, the second, and the entry's two values with 0 and 1
    // decimals.
    for (const auto& [second, means] : analysis_.GetPerSecondTable())
        text += created + '\t' + std::to_string(second) + '\t' + Number(means.first, 4, 0) + '\t' +
                Number(means.second, 4, 1) + '\n';
    return text + "\n\n";
}

std::string TestDataExporter::GetRawDataText()
{
    std::string text;
    for (std::size_t i = 0; i < log_.size(); ++i) {
        // A start marker and the word after it make one line of the other kind: the log [a,
        // marker, b, c] gives lines for a (128), b (192) and c (128).
        if (log_[i] != kStartMarker)
            text += ExportText::RawLine(128, ExportText::RawCount(log_[i])) + '\n';
        else if (i + 1 < log_.size()) // a marker at the very end has no start count
            text += ExportText::RawLine(192, ExportText::RawCount(log_[++i])) + '\n';
    }
    return text;
}
