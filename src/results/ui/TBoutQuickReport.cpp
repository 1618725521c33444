/*
 * Builds a printable report of one bout analysis from its window. A title band holds person and
 * test details and the column headers, each row of the window's results grid gets one detail line,
 * and a summary band holds the indices and four charts taken from the window's plots. The
 * constructor lays out the bands, fills the fixed texts from the test, its person and the window's
 * widgets, and drops the summary when the window's summary tab is hidden. At print time
 * BeforePrint takes the grid's row count, and each result line reads its cells straight from the
 * grid.
 */
#include "TBoutQuickReport.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QComboBox>

#include <qcustomplot.h>

#include <algorithm>
#include <vector>

#include "Analysis.h"
#include "CQelPerson.h"
#include "CQelTest.h"
#include "DateTime.h"
#include "FloatText.h"
#include "NumberText.h"
#include "ReportChart.h"
#include "ReportPrinter.h"
#include "ResultChart.h"
#include "Settings.h"
#include "ShownWeights.h"
#include "StringTable.h"
#include "TBoutAnalysisForm.h"
#include "UnitConversions.h"

namespace {

// A result line's columns: header label, its text, value label, left edge
// and the results-grid column it prints.
struct Column {
    const char* header;
    const char* text;
    const char* value;
    double x;
    int gridColumn;
};
// A column's header and value labels share x, 48 apart from the second column on. What a value
// label prints is fixed only by gridColumn, so the printed order need not follow the grid's: time
// to peak, grid column 4, prints last.
constexpr Column kColumns[] = {
    {"QRLabel2", "Bout", "BoutQRLabel", 32, 0},
    {"QRLabel1", "Brake Weight [kg]", "BWQRLabel", 72, 1},
    {"HeaderPPWQRLabel", "Peak Power [W]", "MPWKgQRLabel", 120, 2},
    {"HeaderPPWKgQRLabel", "Peak Power [W/kg]", "PPWQRLabel", 168, 3},
    {"HeaderAPWQRLabel", "Avg. Power [W]", "PPWKgQRLabel", 216, 5},
    {"HeaderAPWKgQRLabel", "Avg. Power [W/kg]", "APWQRLabel", 264, 6},
    {"HeaderMPWQRLabel", "Min. Power [W]", "APWKgQRLabel", 312, 7},
    {"HeaderMPWKgQRLabel", "Min. Power [W/kg]", "MPWQRLabel", 360, 8},
    {"HeaderPDWQRLabel", "Power Drop [W]", "PDWQRLabel", 408, 9},
    {"HeaderPDWKgQRLabel", "Power Drop [W/kg]", "PDWKgQRLabel", 456, 10},
    {"HeaderPDWSQRLabel", "Power Drop [W/s]", "PDWSQRLabel", 504, 11},
    {"HeaderPDPercQRLabel", "Power Drop [%]", "PDWSKgQRLabel", 552, 13},
    {"HeaderPDWSKgQRLabel", "Power Drop [W/s/kg]", "PDPercQRLabel", 600, 12},
    {"QRLabel5", "Time to Peak [ms]", "TimeToPeakQRLabel", 648, 4},
};
constexpr double kColumnWidth = 46;
constexpr double kRow = 16;
constexpr double kCaptionWidth = 118;
constexpr double kValueWidth = 110;
constexpr double kHeadersY = 136;
constexpr double kChartWidth = 340;
constexpr double kChartHeight = 240;

QString Text(int id)
{
    return QString::fromStdString(StringTable::Text(id));
}

} // namespace

TBoutQuickReport::TBoutQuickReport(bool metric, TBoutAnalysisForm& window)
    : TKorvelQuickReport("Bout Report"), window_(window), analysis_(window.GetAnalysis()),
      test_(window.GetTest()), metric_(metric)
{
    // The left, right and top margins are 12.7 mm as the base's.
    BuildBands();
    FillReport();
    // BeforePrint sets the real line count from the grid when printing starts.
    rowCount_ = 0;
    const auto* pages = window_.findChild<QTabWidget*>("AnalysisPageControl");
    const auto* summary = window_.findChild<QWidget*>("SummaryTabSheet");
    // If either widget is not found, the summary stays in the report.
    if (pages && summary && !pages->isTabVisible(pages->indexOf(const_cast<QWidget*>(summary))))
        LeaveOutSummary();
}

void TBoutQuickReport::LeaveOutSummary()
{
    // One bout has no indices and no summary chart. The band's child with
    // the power and pedal-rate charts still prints when graphs are asked
    // for, so the band stays, empty and without height.
    ReportBand& summary = Band("GraphsQRBand");
    for (ReportItem& item : summary.Items())
        item.enabled = false;
    summary.height = 0;
}

void TBoutQuickReport::BuildBands()
{
    ReportBand& person = AddBand(BandKind::Title, "PersonQRBand", kHeadersY + 44);
    const QFont heading = Font(10, true);
    const QFont small = Font(8);
    person.AddLabel("PersonHeadingQRLabel", 0, 0, "Person Information", heading);
    person.AddLabel("TestHeadingQRLabel", 240, 0, "Test Information", heading);
    person.AddLabel("AnalysisHeadingQRLabel", 0, kHeadersY - 22, "Analysis", heading);
    struct Pair {
        const char* captionName;
        const char* caption;
        const char* value;
    };
    // Lays out caption and value pairs downward from y 22, one 16-high row each. A pair without
    // its own caption name gets the value name plus "Caption", so only the captions given explicit
    // names, such as the weight captions, are looked up by those names later.
    auto column = [&](double x, double valueWidth, std::initializer_list<Pair> pairs) {
        double y = 22;
        for (const Pair& p : pairs) {
            const QString name = *p.captionName ? QString(p.captionName) : QString(p.value) + "Caption";
            person.AddLabel(name, x, y, p.caption, small, kCaptionWidth, kRow);
            person.AddLabel(p.value, x + kCaptionWidth, y, "", small, valueWidth, kRow);
            y += kRow;
        }
    };
    column(0, kValueWidth, {{"", "First Name:", "FirstNameQRLabel"},
               {"", "Last Name:", "LastNameQRLabel"},
               {"", "Sex:", "SexQRLabel"},
               {"", "Height:", "HeightQRLabel"},
               {"HeaderWeightQRLabel", "Weight [kg]:", "WeightQRLabel"}});
    // The right column reaches the margin: a date with its time needs more
    // than the left column's width.
    column(240, ContentWidth() - 240 - kCaptionWidth, {{"", "Date of Birth:", "DOFQRLabel"},
                 {"", "Bout Duration [s]:", "TestDurationQRLabel"},
                 {"HeaderWeightInTestQRLabel", "Person Weight [kg]:", "WeightInTestQRLabel"},
                 {"", "Date and Time:", "TestDateQRLabel"},
                 {"", "Supervisor:", "SupervisorQRLabel"}});

    // A name as long as the database allows takes the lines it needs; the
    // lines below it move down.
    for (const char* name : {"FirstNameQRLabel", "LastNameQRLabel"})
        person.Item(name).ShowWhole();

    ReportBand& result = AddBand(BandKind::Detail, "ResultQRBand", kRow);
    for (const Column& c : kColumns) {
        ReportItem& header = person.AddLabel(c.header, c.x, kHeadersY, c.text, Font(6), kColumnWidth, 40);
        header.alignment = Qt::AlignHCenter | Qt::AlignTop;
        header.wordWrap = true;
        ReportItem& value = result.AddLabel(c.value, c.x, 0, "", Font(7), kColumnWidth, kRow);
        value.alignment = Qt::AlignCenter;
        // The grid column is captured by value; the row comes from rowIndex_ at print time,
        // starting at 0.
        const int gridColumn = c.gridColumn;
        value.onPrint = [this, gridColumn](QString& text) {
            text = QString::fromStdString(window_.GetResults().Cell(std::size_t(rowIndex_), gridColumn));
        };
    }
    // Every second line is tinted; the line after the last bout is not printed.
    result.beforePrint = [this](ReportBand& band) {
        band.color = rowIndex_ % 2 == 1 ? QColor(Qt::white) : QColor(210, 233, 255);
        if (rowIndex_ == rowCount_) {
            ++rowIndex_;
            return false;
        }
        return true;
    };
    result.afterPrint = [this] { ++rowIndex_; };

    // The summary band is 360 high: the indices start at y 30, then the summary and time-to-peak
    // charts sit at y 110, each 240 high, against the left and right margins.
    ReportBand& graphs = AddBand(BandKind::Summary, "GraphsQRBand", 120 + kChartHeight);
    graphs.AddLabel("SummaryQRLabel", 0, 6, "Summary", heading);
    const char* indices[][2] = {{"Decrement in Work Done (%):", "WDecQRLabel"},
                                {"Decrement in PP Output (%):", "PPDecQRLabel"},
                                {"Fatigue Index Work Done:", "FIQRLabel"},
                                {"PP Fatigue Index [kg]:", "PPFIQRLabel"}};
    double y = 30;
    for (const auto& [caption, value] : indices) {
        graphs.AddLabel(QString(value) + "Caption", 0, y, caption, small, 180, kRow);
        graphs.AddLabel(value, 185, y, "", small, 100, kRow);
        y += kRow;
    }
    graphs.AddPicture("SummaryQRChart", QRectF(0, 110, kChartWidth, kChartHeight));
    graphs.AddPicture("TimeToPeakQRChart", QRectF(ContentWidth() - kChartWidth, 110, kChartWidth, kChartHeight));
    // The power and pedal-rate charts go in a child band after the summary; LeaveOutSummary
    // empties the summary but leaves this child band printing.
    ReportBand& child = AddChildBand(graphs, "GraphsChildBand", kChartHeight + 10);
    child.AddPicture("PowerQRChart", QRectF(0, 10, kChartWidth, kChartHeight));
    child.AddPicture("RpmQRChart", QRectF(ContentWidth() - kChartWidth, 10, kChartWidth, kChartHeight));
}

void TBoutQuickReport::FillReport()
{
    // The test must have a person. The weights come from ShownWeights for metric_ and are printed
    // unchanged.
    person_ = &test_.RequirePerson();
    const ShownWeights weights = ShownWeights::Of(*person_, test_, metric_);
    personWeight_ = weights.person;
    inTestWeight_ = weights.inTest;
    if (!metric_)
        FillImperialCaptions();
    FillPersonInfo();
    FillTestInfo();
    FillSummary();
    if (Settings::Instance().GetPrintGraphs())
        FillGraphs();
    else
        Band("GraphsQRBand").enabled = Band("GraphsChildBand").enabled = false;
}

void TBoutQuickReport::FillImperialCaptions()
{
    // Only the converted weights carry pounds: the result columns print the
    // window's grid, which is per kilogram in both unit systems.
    const QString weight = Text(2004) + " " + Text(2001) + ":";
    Item("HeaderWeightQRLabel").text = weight;
    Item("HeaderWeightInTestQRLabel").text = weight;
}

void TBoutQuickReport::FillPersonInfo()
{
    const CQelPerson& p = *person_;
    Item("FirstNameQRLabel").text = QString::fromStdString(p.GetFirstName());
    Item("LastNameQRLabel").text = QString::fromStdString(p.GetLastName());
    Item("DOFQRLabel").text = QString::fromStdString(ShownDateTime("dd.mm.yyyy", p.GetDateOfBirth()));
    // Any sex other than "M", including an empty one, gets the second text.
    Item("SexQRLabel").text = Text(p.GetSex() == "M" ? 7000 : 7001);
    Item("WeightQRLabel").text = NumberText(personWeight_, 5, 0);
    if (metric_) {
        Item("HeightQRLabel").text = NumberText(p.GetHeight(), 5, 0);
    } else {
        std::int32_t feet = 0, inches = 0;
        CmToFeetAndInches(float(p.GetHeight()), feet, inches);
        // Imperial height prints as feet and inches, in the shape 5' 11".
        Item("HeightQRLabel").text = QString("%1' %2\"").arg(feet).arg(inches);
    }
}

void TBoutQuickReport::FillTestInfo()
{
    Item("TestDateQRLabel").text = QString::fromStdString(ShownDateTime(DateTimeText, test_.GetCreated()));
    // The duration shown is the first bout's; a test without bouts leaves it empty.
    Item("TestDurationQRLabel").text =
        test_.GetBouts().empty() ? QString() : QString::number(test_.GetBouts().front().GetDuration());
    Item("SupervisorQRLabel").text = QString::fromStdString(test_.GetSupervisor());
    Item("WeightInTestQRLabel").text = NumberText(inTestWeight_, 4, 1);
}

void TBoutQuickReport::FillSummary()
{
    const char* pairs[][2] = {{"WDecQRLabel", "WdecEdit"},
                              {"PPDecQRLabel", "PPdecEdit"},
                              {"FIQRLabel", "FIwEdit"},
                              {"PPFIQRLabel", "FIppEdit"}};
    // The indices are copied as the window's edits show them; an edit that is not found leaves its
    // label empty.
    for (const auto& [label, edit] : pairs)
        if (const auto* e = window_.findChild<QLineEdit*>(edit))
            Item(label).text = e->text();
}

void TBoutQuickReport::FillGraphs()
{
    // The graph choice is set to its first entry and the window's change handler is run
    // synchronously, so the charts show that entry before they are copied. The explicit call
    // covers the case where the index was already 0, because setCurrentIndex then emits no change.
    if (auto* combo = window_.findChild<QComboBox*>("GraphComboBox")) {
        combo->setCurrentIndex(0);
        QMetaObject::invokeMethod(&window_, "GraphComboBoxChange", Qt::DirectConnection);
    }
    CopyChart("SummaryQRChart", "SummaryChart");
    CopyChart("TimeToPeakQRChart", "TimePPChart");
    CopyChart("PowerQRChart", "FullPowerChart");
    CopyChart("RpmQRChart", "FullRpmChart");
}

void TBoutQuickReport::CopyChart(const QString& reportChart, const QString& windowChart)
{
    auto* chart = window_.findChild<QCustomPlot*>(windowChart);
    if (!chart)
        return;
    // The report's legend rules apply to the copy only: the window's legend
    // is put back as it was.
    std::vector<QCPAbstractPlottable*> inLegend;
    // Remembers the plottables in the legend, in legend order, so the legend can be rebuilt
    // afterwards.
    for (int i = 0; i < chart->legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(chart->legend->item(i)))
            inLegend.push_back(item->plottable());
    const bool legendShown = chart->legend->visible();
    for (QCPAbstractPlottable* p : inLegend) {
        // The summary copy keeps only graphs drawn as points without lines, the time-to-peak copy
        // only plottables whose name contains "Bout", and the other charts keep all of them.
        const bool keep = reportChart == "SummaryQRChart"      ? qobject_cast<QCPGraph*>(p) &&
                                                                     static_cast<QCPGraph*>(p)->lineStyle() == QCPGraph::lsNone
                          : reportChart == "TimeToPeakQRChart" ? p->name().contains("Bout")
                                                               : true;
        if (!keep)
            p->removeFromLegend();
    }
    // The power chart prints without its legend, and as tall a plot as the
    // pedal-rate chart beside it.
    auto* belowLegend = reportChart == "PowerQRChart" ? qobject_cast<ResultChart*>(chart) : nullptr;
    if (belowLegend)
        belowLegend->ShowLegendBelow(false);
    else if (reportChart == "PowerQRChart")
        chart->legend->setVisible(false);
    DrawChartIntoItem(*chart, Item(reportChart));
    if (belowLegend)
        belowLegend->ShowLegendBelow(true);
    chart->legend->setVisible(legendShown);
    // Removing every remembered plottable before adding them back restores the legend's original
    // order, and the ones dropped above return as well.
    for (QCPAbstractPlottable* p : inLegend)
        p->removeFromLegend();
    for (QCPAbstractPlottable* p : inLegend)
        p->addToLegend();
    // Replots so the window shows its chart with the restored legend.
    chart->replot();
}

void TBoutQuickReport::BeforePrint()
{
    // Read at print time, so the report prints as many result lines as the grid has rows at that
    // moment.
    rowCount_ = int(window_.GetResults().Rows());
    rowIndex_ = 0;
}

bool TBoutQuickReport::NeedData()
{
    return rowIndex_ <= rowCount_;
}

void PrintBoutReport(TBoutAnalysisForm& window)
{
    // The report exists only for the duration of the print and uses the window's unit choice.
    TBoutQuickReport report(window.IsMetric(), window);
    ReportPrinter::Print(report);
}
