/*
 * Lays out the printed comparison as a column-header band with legends and a detail band with one
 * label per column, then fills each detail label at print time from the current record. The
 * constructor builds both layouts from one column table; for repeated sprints it relabels four
 * power columns and hides time to peak. BeforePrint resets the 1-based row counter. NeedData asks
 * for lines until that counter passes the record count. The detail band's afterPrint steps to the
 * next record, which Current reads.
 */
#include "TBoutComparisonQuickReport.h"

#include "CQelProtocol.h"
#include "DateTime.h"
#include "FloatText.h"
#include "NumberText.h"
#include "StringTable.h"
#include "UnitConversions.h"

namespace {

// The columns: header label, its text, value label, left edge and width.
struct Column {
    const char* header;
    const char* text;
    const char* value;
    double x;
    double width;
};
// A header label and its value label in the detail band share x and width, so each value lines up
// under its heading.
constexpr Column kColumns[] = {
    {"HTestNQRLabel", "Test #", "TestNQRLabel", 0, 44},
    {"HSubjectQRLabel", "Subject", "SubjectQRLabel", 44, 150},
    {"HDateQRLabel", "Date", "DateQRLabel", 198, 100},
    {"HBrkWeightQRLabel", "BW", "BrkWeightQRLabel", 302, 50},
    {"HTestDurQRLabel", "TD", "TestDurQRLabel", 356, 40},
    {"HPPQRLabel", "PP", "PPQRLabel", 400, 60},
    {"HAPQRLabel", "AP", "APQRLabel", 464, 60},
    {"HMPQRLabel", "MP", "MPQRLabel", 528, 60},
    {"HPDQRLabel", "PD", "PDQRLabel", 592, 60},
    {"HeaderTPPQRLabel", "tPP", "TPPQRLabel", 656, 40},
};
constexpr double kRow = 16;
constexpr double kHeaderY = 44;
// Watts per kilogram to watts per pound: the factor of KgToLb.
constexpr double kKgPerLbFactor = 2.2026431718061673;

} // namespace

TBoutComparisonQuickReport::TBoutComparisonQuickReport(bool metric, const BoutComparison& comparison,
                                                       bool singleBout)
    : TKorvelQuickReport("Comparison"), records_(comparison.GetRecords()), metric_(metric),
      singleBout_(singleBout)
{
    // The header band ends 6 below the headings' row, 44 + 16 + 6 = 66, which leaves room for the
    // rule drawn at 62.
    ReportBand& head = AddBand(BandKind::ColumnHeader, "ColHeadQRBand", kHeaderY + kRow + 6);
    ReportItem& legend1 = head.AddLabel("LegendQRLabel1", 0, 0, "BW = Brake Weight [kg], TD = Test Duration",
                                        Font(8), ContentWidth(), kRow);
    ReportItem& legend2 = head.AddLabel(
        "LegendQRLabel2", 0, kRow, "PP = PeakPower, AP = Avg. Power, MP = Min. Power, PD = Power Drop",
        Font(8), ContentWidth(), 2 * kRow - 4);
    legend2.wordWrap = true;
    legend2.alignment = Qt::AlignLeft | Qt::AlignTop;
    ReportItem& units = head.AddLabel("UnitsQRLabel", 400, kHeaderY - kRow, "[W/kg]", Font(8), 250, kRow);
    units.alignment = Qt::AlignCenter;
    ReportBand& detail = AddBand(BandKind::Detail, "DetailQRBand", kRow);
    for (const Column& c : kColumns) {
        head.AddLabel(c.header, c.x, kHeaderY, c.text, Font(9, true), c.width, kRow).alignment =
            Qt::AlignCenter;
        detail.AddLabel(c.value, c.x, 0, "", Font(8), c.width, kRow).alignment = Qt::AlignCenter;
    }
    head.AddFrame("ColHeadRule", QRectF(0, kHeaderY + kRow + 2, ContentWidth(), 1), Qt::black);
    // A subject as long as the database allows is far wider than its column:
    // it takes the lines it needs, and its row grows with it.
    detail.Item("SubjectQRLabel").ShowWhole();

    // Imperial units convert the copied records here, once, so printing the report again does not
    // convert them twice. The repeated-sprint values are left as they are. For example, a peak
    // power of 11.0 W/kg prints as about 4.99 W/lb.
    if (!metric_) {
        for (BoutComparisonData& r : records_) {
            r.BW = float(KgToLb(r.BW));
            for (float* v : {&r.PP, &r.AP, &r.MP, &r.PD})
                *v = float(double(*v) / kKgPerLbFactor);
        }
        units.text = "[W/lb]";
        legend1.text = QString::fromStdString(StringTable::Text(7071));
    }
    if (!singleBout_) {
        legend2.text = "Wdec = Work Decr., PPdec = Peak Power Decr., FIw = Work Fatigue Index, "
                       "FIpp = Peak Power Fatigue Index";
        for (ReportItem* legend : {&legend1, &legend2})
            legend->rect.setLeft(232); // keeps the right edge

        units.enabled = false;
        const char* names[] = {"Wdec", "PPdec", "FIw", "FIpp"};
        // The four power columns, kColumns 5 to 8, keep their places and value labels but get the
        // repeated-sprint headings; their onPrint handlers then pick the matching fields.
        for (int i = 0; i < 4; ++i)
            head.Item(kColumns[5 + i].header).text = names[i];
        head.Item("HeaderTPPQRLabel").enabled = false;
        detail.Item("TPPQRLabel").enabled = false;
    } else {
        // The brake weights are in pounds in imperial units, and the legend says so.
        legend1.text = metric_ ? "BW = Brake Weight [kg], TD = Test Duration, tPP = Time to Peak Power"
                               : "BW = Brake Weight [lb], TD = Test Duration, tPP = Time to Peak Power";
    }

    // The test number is the 1-based row, not a field of the record.
    detail.Item("TestNQRLabel").onPrint = [this](QString& t) { t = QString::number(row_); };
    detail.Item("SubjectQRLabel").onPrint = [this](QString& t) {
        t = QString::fromStdString(Current().Subject);
    };
    detail.Item("DateQRLabel").onPrint = [this](QString& t) {
        t = QString::fromStdString(ShownDateTime("d.m.yyyy h:mm", Current().Date));
    };
    detail.Item("BrkWeightQRLabel").onPrint = [this](QString& t) {
        // In imperial units BW already holds pounds from the conversion above, so it is printed as
        // a plain number.
        t = metric_ ? QString::fromStdString(BrakeWeightText(Current().BW, ffNumber, 4, 1)) : NumberText(Current().BW, 4, 1);
    };
    detail.Item("TestDurQRLabel").onPrint = [this](QString& t) { t = QString::number(Current().TD); };
    const char* valueNames[] = {"PPQRLabel", "APQRLabel", "MPQRLabel", "PDQRLabel"};
    for (int i = 0; i < 4; ++i)
        detail.Item(valueNames[i]).onPrint = [this, i](QString& t) {
            const BoutComparisonData& r = Current();
            const double single[] = {r.PP, r.AP, r.MP, r.PD};
            const double repeated[] = {r.Wdec, r.PPdec, r.FIw, r.FIpp};
            // Both arrays are built for every line, and the layout flag picks which one column i
            // shows, with two decimals.
            t = NumberText(singleBout_ ? single[i] : repeated[i], 6, 2);
        };
    detail.Item("TPPQRLabel").onPrint = [this](QString& t) {
        // tPP is scaled by 1000 and printed without decimals, so 0.25 prints as 250.
        t = NumberText(double(Current().tPP) * 1000.0, 5, 0);
    };
    detail.afterPrint = [this] { ++row_; };
}

void TBoutComparisonQuickReport::BeforePrint()
{
    // Rows count from 1, so Current reads records_[row_ - 1]. With no records rowCount_ is 0, and
    // NeedData stops before any detail line is printed.
    row_ = 1;
    rowCount_ = int(records_.size());
}

bool TBoutComparisonQuickReport::NeedData()
{
    return rowCount_ >= row_;
}
