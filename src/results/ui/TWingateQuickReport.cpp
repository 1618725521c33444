/*
 * Builds the printed report of a one-bout test from an Analysis. The constructor lays out every
 * band and named label, then fills captions, person and test values, results and, if the settings
 * ask for them, the two charts. The Fill methods find labels by the names BuildBands gave them
 * through Item, so BuildBands must run first. At print time BeforePrint takes the per-five-second
 * table and resets row_ and current_. NeedData keeps the detail band printing while rows remain;
 * each detail print reads current_ through the grid labels' print events, and afterPrint moves
 * both counters on.
 */
#include "TWingateQuickReport.h"

#include <qcustomplot.h>

#include <cmath>

#include "Analysis.h"
#include "CQelPerson.h"
#include "CQelTest.h"
#include "DateTime.h"
#include "FloatText.h"
#include "NumberText.h"
#include "ReportChart.h"
#include "ResultText.h"
#include "Settings.h"
#include "ShownWeights.h"
#include "StringTable.h"
#include "UnitConversions.h"

namespace {

// Height of every label row; the columns step down by it, so a column of n rows ends at kTop + n *
// kRow.
constexpr double kRow = 16;
constexpr double kCaptionWidth = 118;
// The analysis captions are longer ("Power Drop [W/s/kg]:").
constexpr double kAnalysisCaptionWidth = 128;
constexpr double kValueWidth = 100;
// Left edges of the three column pairs of the person band.
constexpr double kPersonX = 0;
constexpr double kTestX = 232;
constexpr double kAnalysisX = 480;
constexpr double kTop = 24;
constexpr double kGridHeaderY = 232;
// Left edges of the four grid columns, each kGridWidth wide with 10 between them: 40 + 120 = 160,
// and the next starts at 170.
constexpr double kGridX[] = {40, 170, 300, 430};
constexpr double kGridWidth = 120;
constexpr double kChartHeight = 300;

// Looks up a numbered text in the StringTable and converts it from std::string.
QString Text(int id)
{
    return QString::fromStdString(StringTable::Text(id));
}

// "Word [unit]:"
QString Caption(int word, int unit)
{
    // Word text, a space, the unit text and a colon, each looked up by number.
    return Text(word) + " " + Text(unit) + ":";
}

} // namespace

// The test and person pointers come from the analysis and are kept, not copied, so they share its
// lifetime.
TWingateQuickReport::TWingateQuickReport(bool metric, const Analysis& analysis)
    : TKorvelQuickReport("Korvel Anaerobic Test"), analysis_(analysis), test_(analysis.GetTest()),
      person_(&analysis.GetTest()->RequirePerson()), metric_(metric)
{
    // The weights are read first because FillPersonAndTest, FillResults and FillGraphs all use
    // them.
    const ShownWeights weights = ShownWeights::Of(*person_, *test_, metric_);
    personWeight_ = weights.person;
    weightInTest_ = weights.inTest;

    BuildBands();
    // The imperial captions overwrite the metric texts set in BuildBands, so this must come after
    // it.
    if (!metric_)
        FillImperialCaptions();
    FillPersonAndTest();
    FillResults();
    // Without graphs both the chart band and its child band are switched off, and FillGraphs never
    // runs.
    if (Settings::Instance().GetPrintGraphs())
        FillGraphs();
    else
        Band("GraphsQRBand").enabled = Band("GraphsChildBand").enabled = false;
}

TWingateQuickReport::~TWingateQuickReport() = default;

void TWingateQuickReport::BuildBands()
{
    TitleBand().AddLabel("WATQRLabel", 0, 40, "Korvel Anaerobic Test", Font(12, true));

    // 256 is tall enough for the grid header at 232, which is 20 high, and the one-pixel rule
    // below it at 252.
    ReportBand& person = AddBand(BandKind::Title, "PersonQRBand", 256);
    const QFont heading = Font(10, true);
    const QFont small = Font(8);
    person.AddLabel("PersonHeadingQRLabel", kPersonX, 0, "Person Information", heading);
    person.AddLabel("TestHeadingQRLabel", kTestX, 0, "Test Information", heading);
    person.AddLabel("AnalysisHeadingQRLabel", kAnalysisX, 0, "Analysis", heading);

    // Caption and value pairs, row by row under each heading.
    struct Pair {
        const char* captionName; // empty: a caption without a name of its own
        const char* caption;
        const char* value;
    };
    // Each pair gives a caption label captionWidth wide and, right after it, a value label named
    // by p.value; rows start at kTop, one kRow apart. The six person rows run from y 24 to 104 and
    // end at 120.
    auto column = [&](double x, double captionWidth, double valueWidth, std::initializer_list<Pair> pairs) {
        double y = kTop;
        int n = 0;
        for (const Pair& p : pairs) {
            // A pair with an empty captionName gets a name built from its value label, "Caption"
            // and its row index, so the third row becomes "SexQRLabelCaption2". Only the named
            // captions are replaced by FillImperialCaptions.
            const QString name = *p.captionName ? QString(p.captionName)
                                                : QString(p.value) + "Caption" + QString::number(n);
            person.AddLabel(name, x, y, p.caption, small, captionWidth, kRow);
            person.AddLabel(p.value, x + captionWidth, y, "", small, valueWidth, kRow);
            y += kRow;
            ++n;
        }
    };
    column(kPersonX, kCaptionWidth, kValueWidth, {{"", "Last Name:", "LastNameQRLabel"},
                      {"", "First Name:", "FirstNameQRLabel"},
                      {"", "Sex:", "SexQRLabel"},
                      {"", "Date of Birth:", "DOFQRLabel"},
                      {"", "Height:", "HeightQRLabel"},
                      {"HeaderWeightQRLabel", "Weight [kg]:", "WeightQRLabel"}});
    // A date with its time needs the whole room up to the next column.
    column(kTestX, kCaptionWidth, kAnalysisX - kTestX - kCaptionWidth, {{"", "Date and Time:", "TestDateQRLabel"},
                    {"", "Supervisor:", "SupervisorQRLabel"},
                    {"HeaderWeightInTestQRLabel", "Person Weight [kg]:", "WeightInTestQRLabel"},
                    {"", "Test Duration [s]:", "TestDurationQRLabel"},
                    {"HeaderBWQRLabel", "Brake Weight [kg]:", "BrakeWeightQRLabel"}});
    // Eleven rows, from y 24 down to 184 and ending at 200, which is above the grid header at 232.
    column(kAnalysisX, kAnalysisCaptionWidth, ContentWidth() - kAnalysisX - kAnalysisCaptionWidth, {{"", "Peak Power [W]:", "PPWQRLabel"},
                        {"HeaderPPWKgQRLabel", "Peak Power [W/kg]:", "PPWKgQRLabel"},
                        {"", "Avg. Power [W]:", "APWQRLabel"},
                        {"HeaderAPWKgQRLabel", "Avg. Power [W/kg]:", "APWKgQRLabel"},
                        {"", "Min. Power [W]:", "MPWQRLabel"},
                        {"HeaderMPWKgQRLabel", "Min. Power [W/kg]:", "MPWKgQRLabel"},
                        {"", "Power Drop [W]:", "PDWQRLabel"},
                        {"HeaderPDWKgQRLabel", "Power Drop [W/kg]:", "PDWKgQRLabel"},
                        {"", "Power Drop [W/s]:", "PDWSQRLabel"},
                        {"HeaderPDWSKgQRLabel", "Power Drop [W/s/kg]:", "PDWSKgQRLabel"},
                        {"", "Power Drop [%]:", "PDPercQRLabel"}});

    // A name as long as the database allows takes the lines it needs; the
    // lines below it move down.
    for (const char* name : {"LastNameQRLabel", "FirstNameQRLabel"})
        person.Item(name).ShowWhole();

    // Object name and shown text of each grid header; the W/kg header is replaced in imperial
    // units.
    const char* gridHeaders[][2] = {{"HeaderGridTimeQRLabel", "Time [s]"},
                                    {"HeaderGridWQRLabel", "W"},
                                    {"HeaderGridWKgQRLabel", "W/kg"},
                                    {"HeaderGridRpmQRLabel", "Rpm"}};
    for (int c = 0; c < 4; ++c)
        person.AddLabel(gridHeaders[c][0], kGridX[c], kGridHeaderY, gridHeaders[c][1], Font(9, true),
                        kGridWidth, kRow + 4)
            .alignment = Qt::AlignCenter;
    // The rule sits directly under the 20-high headers, at y 252, and spans from 40 to 430 + 120 =
    // 550, which is 510 wide.
    person.AddFrame("GridHeaderRule", QRectF(kGridX[0], kGridHeaderY + kRow + 4,
                                             kGridX[3] + kGridWidth - kGridX[0], 1),
                    Qt::black);

    // One row high; the report prints it once for each true answer from NeedData.
    ReportBand& results = AddBand(BandKind::Detail, "ResultsQRBand", kRow);
    const char* gridNames[] = {"GridTimeQRLabel", "GridWQRLabel", "GridWKgQRLabel", "GridRpmQRLabel"};
    for (int c = 0; c < 4; ++c)
        results.AddLabel(gridNames[c], kGridX[c], 0, "", small, kGridWidth, kRow).alignment =
            Qt::AlignCenter;
    // The print events of the four grid labels read the current entry.
    auto entry = [this] { return current_->second; };
    results.Item("GridTimeQRLabel").onPrint = [this](QString& text) {
        // The entry's key is the end of its five-second span, so the key 10 prints "5...10".
        text = QString("%1...%2").arg(current_->first - 5).arg(current_->first);
    };
    results.Item("GridWQRLabel").onPrint = [this, entry](QString& text) {
        // A power of zero or below prints as a padded dash instead of a number.
        text = entry().second > 0 ? NumberText(entry().second, 6, 2) : "   -";
    };
    results.Item("GridWKgQRLabel").onPrint = [this, entry](QString& text) {
        text = entry().second > 0 ? NumberText(entry().second / weightInTest_, 6, 2) : "   -";
    };
    results.Item("GridRpmQRLabel").onPrint = [this, entry](QString& text) {
        text = NumberText(entry().first, 6, 0);
    };
    // row_ and current_ move together. With six entries, row_ runs from 1 to 6, the seventh
    // NeedData check fails, and current_ is not read at end.
    results.afterPrint = [this] {
        ++row_;
        ++current_;
    };

    const double width = ContentWidth();
    // The summary band holds the power chart and its child band holds the rate chart; each chart
    // sits 10 below its band's top.
    AddBand(BandKind::Summary, "GraphsQRBand", kChartHeight + 10)
        .AddPicture("PowerQRChart", QRectF(0, 10, width, kChartHeight));
    AddChildBand(Band("GraphsQRBand"), "GraphsChildBand", kChartHeight + 10)
        .AddPicture("RpmQRChart", QRectF(0, 10, width, kChartHeight));
}

void TWingateQuickReport::FillImperialCaptions()
{
    // In imperial units the weight and per-weight captions come from numbered texts; the brake
    // weight caption is given directly.
    Item("HeaderWeightQRLabel").text = Caption(2004, 2001);
    Item("HeaderWeightInTestQRLabel").text = Caption(2004, 2001);
    Item("HeaderBWQRLabel").text = "Brake Weight [lb]:";
    Item("HeaderPPWKgQRLabel").text = Caption(5018, 5017);
    Item("HeaderAPWKgQRLabel").text = Caption(5019, 5017);
    Item("HeaderMPWKgQRLabel").text = Caption(5020, 5017);
    Item("HeaderPDWKgQRLabel").text = Caption(5021, 5017);
    Item("HeaderPDWSKgQRLabel").text = Caption(5021, 2011);
    Item("HeaderGridWKgQRLabel").text = Text(5017);
}

void TWingateQuickReport::FillPersonAndTest()
{
    const CQelPerson& p = *person_;
    Item("FirstNameQRLabel").text = QString::fromStdString(p.GetFirstName());
    Item("LastNameQRLabel").text = QString::fromStdString(p.GetLastName());
    Item("DOFQRLabel").text = QString::fromStdString(ShownDateTime("dd.mm.yyyy", p.GetDateOfBirth()));
    // Only "M" picks the first text; any other value picks the second.
    Item("SexQRLabel").text = Text(p.GetSex() == "M" ? 7000 : 7001);
    Item("WeightQRLabel").text = NumberText(personWeight_, 4, 0);
    if (metric_) {
        Item("HeightQRLabel").text = NumberText(p.GetHeight(), 4, 0);
    } else {
        // The height is converted from centimetres and shown as feet and inches, for example 5'
        // 11".
        std::int32_t feet = 0, inches = 0;
        CmToFeetAndInches(float(p.GetHeight()), feet, inches);
        Item("HeightQRLabel").text = QString("%1' %2\"").arg(feet).arg(inches);
    }

    const CQelTest& t = *test_;
    Item("TestDateQRLabel").text = QString::fromStdString(ShownDateTime(DateTimeText, t.GetCreated()));
    Item("TestDurationQRLabel").text = QString::number(t.GetTestDuration());
    Item("BrakeWeightQRLabel").text =
        QString::fromStdString(ResultText::TestBrakeWeight(t, metric_));
    Item("SupervisorQRLabel").text = QString::fromStdString(t.GetSupervisor());
    Item("WeightInTestQRLabel").text = NumberText(weightInTest_, 6, 0);
}

void TWingateQuickReport::FillResults()
{
    const double w = weightInTest_;
    // Each result fills an absolute label and a per-weight label; a peak of 800 W at a test weight
    // of 80 prints 800.00 and 10.00.
    const struct {
        const char* name;
        const char* perWeight;
        double value;
    } rows[] = {
        {"PPWQRLabel", "PPWKgQRLabel", analysis_.GetPeakPower()},
        {"APWQRLabel", "APWKgQRLabel", analysis_.GetAveragePower()},
        {"MPWQRLabel", "MPWKgQRLabel", analysis_.GetMinimumPower()},
        {"PDWQRLabel", "PDWKgQRLabel", analysis_.GetPowerDrop()},
    };
    for (const auto& r : rows) {
        Item(r.name).text = NumberText(r.value, 6, 2);
        Item(r.perWeight).text = NumberText(r.value / w, 6, 2);
    }
    const double rate = analysis_.GetPowerDropRate();
    Item("PDWSQRLabel").text = NumberText(rate, 6, 2);
    // Three decimals, because the drop rate per weight is a small number.
    Item("PDWSKgQRLabel").text = NumberText(rate / w, 6, 3);
    Item("PDPercQRLabel").text = NumberText(analysis_.GetPowerDropPercent(), 4, 2);
}

void TWingateQuickReport::FillGraphs()
{
    // Power per weight and pedal rate are filtered separately: points at or below zero are dropped
    // from each chart on its own, so the two time vectors can differ in length.
    QVector<double> t, power, rpmT, rpm;
    const std::vector<SeriesPoint> series = analysis_.GetMovingAverageSeries();
    // Both time axes run to the series' last point, plotted or not.
    const double last = series.empty() ? 0.0 : series.back().Time;
    for (const SeriesPoint& p : series) {
        const double perWeight = double(p.Power) / weightInTest_;
        if (perWeight > 0) {
            t << p.Time;
            power << perWeight;
        }
        if (p.Rpm > 0) {
            rpmT << p.Time;
            rpm << p.Rpm;
        }
    }

    // Ranges from the series; an empty series keeps the chart's own axes.
    auto chart = [last](const QString& title, const QString& yTitle, const QVector<double>& x,
                    const QVector<double>& y, double xPad, double yPad, int penWidth,
                    ReportItem& item) {
        QCustomPlot plot;
        plot.plotLayout()->insertRow(0);
        plot.plotLayout()->addElement(0, 0, new QCPTextElement(&plot, title, QFont("Sans Serif", 10, QFont::Bold)));
        plot.xAxis->setLabel("Time [s]");
        plot.yAxis->setLabel(yTitle);
        QCPGraph* graph = plot.addGraph();
        graph->setName(title);
        graph->setPen(QPen(Qt::black, penWidth));
        graph->setData(x, y, true);
        if (!x.isEmpty()) {
            // x runs from the first plotted time to the series' last time, with xPad on each side.
            // y spans the data's minimum and maximum with yPad; powers of 2 to 12 with a pad of 1
            // give 1 to 13.
            plot.xAxis->setRange(x.front() - xPad, last + xPad);
            const auto [lo, hi] = std::minmax_element(y.begin(), y.end());
            plot.yAxis->setRange(*lo - yPad, *hi + yPad);
        }
        plot.resize(int(item.rect.width()), int(item.rect.height()));
        DrawChartIntoItem(plot, item);
    };
    // The imperial title is built from numbered texts.
    const QString powerTitle = metric_ ? "Power [W/kg]" : Text(2006) + " " + Text(5017);
    chart("Power", powerTitle, t, power, 0.2, 1, 2, Item("PowerQRChart"));
    chart("Rpm", "Rpm", rpmT, rpm, 0.2, 10, 1, Item("RpmQRChart"));
}

void TWingateQuickReport::BeforePrint()
{
    // The table is taken afresh on every print, so printing again starts from the first row.
    table_ = analysis_.GetPerFiveSecondTable();
    rowCount_ = int(table_.size());
    row_ = 1;
    current_ = table_.begin();
}

bool TWingateQuickReport::NeedData()
{
    // True while row_ has not passed the number of rows; an empty table prints no detail band.
    return rowCount_ >= row_;
}
