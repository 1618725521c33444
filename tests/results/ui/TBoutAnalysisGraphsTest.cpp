/*
 * Drives the bout analysis window through its fixture and checks what its charts and grids show
 * against numbers the analysis itself computes. Each test adds bouts, opens the window, and reads
 * plot series and grid cells by object name. The helpers in the anonymous namespace act as a user
 * would: activating the bout selection, clicking grid rows and switching pages. ExpectCurve
 * compares a series' end points with the analysis series, allowing for a time offset. Expected
 * values come from BoutAnalysis getters and FloatToText, so the tests check the window's layout
 * and wiring rather than fixed results.
 */
#include "BoutWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <utility>

#include "HeapUsage.h"
#include "QtWait.h"

namespace {

using BoutGraphsTest = BoutWindowFixture;

// Divisor that turns power into the per-kilogram values the window plots and lists; it must match
// the body mass the window uses, or every per-kg comparison below fails.
constexpr float kTestKg = 75.5f;

// Picks an item of the bout selection as a user would.
void Choose(QWidget& window, int item)
{
    // Item 0 draws all bouts and item n draws bout n alone, as the tests rely on: Choose(window,
    // 2) leaves one time-to-peak curve named "2. Bout".
    auto& combo = BoutWindowFixture::Child<QComboBox>(window, "GraphComboBox");
    combo.setCurrentIndex(item);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
    // emitted by hand to reach whatever the window connected to a user's pick.
    emit combo.activated(item);
}

// Walks from constBegin, so index n is the n-th point in key order; there is no bounds check, and
// callers keep index below data()->size().
double Key(const QCPGraph& graph, int index)
{
    return (graph.data()->constBegin() + index)->key;
}

double Value(const QCPGraph& graph, int index)
{
    return (graph.data()->constBegin() + index)->value;
}

// Checks that the points of `series` lie on `graph` from `start` on, moved
// by `offset`; returns the index after them.
int ExpectCurve(const QCPGraph& graph, int start, const std::vector<SeriesPoint>& series,
                double offset, bool rpm = false)
{
    const int count = static_cast<int>(series.size());
    EXPECT_GE(graph.data()->size(), start + count);
    // On an empty series or a too-short graph the cursor stays at start, so the caller goes on
    // without reading past the data; the EXPECT_GE above has already reported the shortfall.
    if (count == 0 || graph.data()->size() < start + count)
        return start;
    // Pedal rate is compared as is and power per kilogram, e.g. a Power of 755 W is expected as
    // 755 / 75.5 = 10.0.
    const auto y = [rpm](const SeriesPoint& p) { return rpm ? double(p.Rpm) : double(p.Power / kTestKg); };
    // Only the first and last points are compared, each key shifted by offset so that a bout drawn
    // after others is checked at its place on the shared time axis.
    EXPECT_DOUBLE_EQ(Key(graph, start), series.front().Time + offset);
    EXPECT_DOUBLE_EQ(Value(graph, start), y(series.front()));
    EXPECT_DOUBLE_EQ(Key(graph, start + count - 1), series.back().Time + offset);
    EXPECT_DOUBLE_EQ(Value(graph, start + count - 1), y(series.back()));
    // The returned index is where the next bout's points must start on the same graph.
    return start + count;
}

std::vector<QString> Column(const QAbstractItemModel& model, int column)
{
    std::vector<QString> texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.push_back(BoutWindowFixture::Text(model, row, column));
    return texts;
}

// Clicks a row of a grid as a user would, also the row already selected.
void ClickRow(QTableView& grid, int row)
{
    // The centre of the row's first cell; the global position is mapped from the viewport because
    // that is the widget receiving the events.
    const QPoint at = grid.visualRect(grid.model()->index(row, 0)).center();
    // A full press and release through the view's own mouse handling counts as a click even on the
    // row that is already current, where setCurrentIndex would change nothing and emit no signal.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
    }
}

// Shows the page with the results and data grids, laid out.
void ShowTablesPage(QWidget& window)
{
    BoutWindowFixture::Child<QTabWidget>(window, "AnalysisPageControl")
        .setCurrentWidget(&BoutWindowFixture::Child<QWidget>(window, "AnalysisTabSheet"));
    // Lets the tab switch lay out and resize the grids before their column widths or scroll bars
    // are read.
    QApplication::processEvents();
}

// Builds expected cell texts with FloatToText from the given format, precision and digit count.
QString Number(double value, FloatFormat format, int precision, int digits)
{
    return QString::fromStdString(FloatToText(value, format, precision, digits));
}

} // namespace

TEST_F(BoutGraphsTest, AllLaysTheBoutsEndToEnd)
{
    // Three bouts of 10 seconds each; the second argument is the bout length, as the short-bout
    // tests below use 4.
    AddBouts({7.5f, 7.0f, 6.5f}, 10);
    TBoutAnalysisForm& window = Open();
    const Analysis& analysis = window.GetAnalysis();
    QCPGraph& red = Series(window, "PowerAvgSeries");
    QCPGraph& rpm = Series(window, "RpmSeries");
    QCPGraph& grey = Series(window, "PowerSeries");
    QCPGraph& flywheel = Series(window, "PowerFlywheelAvgSeries");

    // offset is the time at which the current bout's curves must begin; the three indices run on
    // through each graph as bout after bout is appended.
    double offset = 0.0;
    int redAt = 0, greyAt = 0, flywheelAt = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const BoutAnalysis& bout = analysis.GetBoutAnalysis(i);
        const std::vector<SeriesPoint> seconds = bout.GetSecondAverageSeries();
        // Each bout starts where the previous red pedal-rate curve ended.
        ExpectCurve(rpm, redAt, seconds, offset, true);
        redAt = ExpectCurve(red, redAt, seconds, offset);
        greyAt = ExpectCurve(grey, greyAt, bout.GetMovingAverageSeries(), offset);
        flywheelAt = ExpectCurve(flywheel, flywheelAt, bout.GetFlywheelSeries(), offset);
        // The next bout begins at this bout's last pedal-rate time: if bout 1 ends at 10.0 s, a
        // point of bout 2 at 0.5 s is expected at 10.5 s.
        offset = Key(rpm, redAt - 1);
    }
    // Nothing follows the third bout on the red or grey curves.
    EXPECT_EQ(red.data()->size(), redAt);
    EXPECT_EQ(grey.data()->size(), greyAt);
    // By default only the averaged power curve is shown and the moving-average one is hidden.
    EXPECT_TRUE(red.visible());
    EXPECT_FALSE(grey.visible());

    // Pedal-rate axis: 10 rpm beyond the whole numbers of the red curve's extremes.
    double low = 1e9, high = -1e9;
    for (auto it = rpm.data()->constBegin(); it != rpm.data()->constEnd(); ++it) {
        low = std::min(low, it->value);
        high = std::max(high, it->value);
    }
    const QCPRange range = Child<QCustomPlot>(window, "FullRpmChart").yAxis->range();
    // Extremes are truncated toward zero and widened by 10: a low of 83.7 and a high of 142.2 give
    // an axis from 73 to 152.
    EXPECT_EQ(range.lower, std::trunc(low) - 10);
    EXPECT_EQ(range.upper, std::trunc(high) + 10);

    // Time to peak: one curve a bout, in the bout colours, its peak at time 0.
    auto& timeToPeak = Child<QCustomPlot>(window, "TimePPChart");
    // One graph per drawn bout.
    ASSERT_EQ(timeToPeak.graphCount(), 3);
    const QColor colours[] = {QColor(0, 118, 236), QColor(117, 186, 255), QColor(150, 235, 146)};
    for (int i = 0; i < 3; ++i) {
        const QCPGraph& curve = *timeToPeak.graph(i);
        EXPECT_EQ(curve.name(), QString::number(i + 1) + ". Bout");
        EXPECT_EQ(curve.pen().color(), colours[i]);
        const BoutAnalysis& bout = analysis.GetBoutAnalysis(static_cast<std::size_t>(i));
        // Keys are shifted by the time at peak power, so a first time of 0.5 s with the peak at
        // 3.2 s starts the curve at -2.7 s and puts the peak at 0.
        EXPECT_DOUBLE_EQ(Key(curve, 0), bout.GetSecondAverageSeries().front().Time -
                                            double(bout.GetTimeAtPeakPower()));
    }
}

// As the window opens, the maximum-speed columns mark the highest and the
// lowest of all bouts; drawing one bout keeps those marks.
TEST_F(BoutGraphsTest, OneBoutStartsAtZeroAndKeepsTheMarksOfAllBouts)
{
    AddBouts({7.5f, 7.0f, 6.5f}, 10);
    TBoutAnalysisForm& window = Open();
    QAbstractItemModel& grid = GridModel(window, "ResultStringGrid");
    // Results grid columns 14 to 16, each paired with the getter whose highest and lowest values
    // across the bouts decide the marks.
    const std::pair<int, double (*)(const BoutAnalysis&)> maxSpeedColumns[] = {
        {14, [](const BoutAnalysis& b) { return double(b.GetMaxSpeed()); }},
        {15, [](const BoutAnalysis& b) { return double(b.GetPowerAtMaxSpeed()); }},
        {16, [](const BoutAnalysis& b) { return double(b.GetTimeAtMaxSpeed()); }},
    };
    for (const auto& [column, value] : maxSpeedColumns) {
        std::vector<double> values;
        for (std::size_t bout = 0; bout < 3; ++bout)
            values.push_back(value(window.GetAnalysis().GetBoutAnalysis(bout)));
        const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
        // With equal values neither row would be the highest, and the colour checks would mean
        // nothing.
        ASSERT_NE(*lowest, *highest) << column;
        EXPECT_EQ(Background(grid, int(highest - values.begin()), column), QColor(136, 255, 136)) << column;
        EXPECT_EQ(Background(grid, int(lowest - values.begin()), column), QColor(202, 203, 255)) << column;
    }
    // The marks as the window opened, row by row, to compare after a single bout is drawn.
    std::vector<QColor> marks;
    for (int row = 0; row < 3; ++row)
        for (int column = 14; column <= 16; ++column)
            marks.push_back(Background(grid, row, column));

    Choose(window, 2);

    const BoutAnalysis& second = window.GetAnalysis().GetBoutAnalysis(1);
    QCPGraph& red = Series(window, "PowerAvgSeries");
    // A bout drawn alone starts at time 0, with no offset from the bouts before it.
    EXPECT_EQ(red.data()->size(), static_cast<int>(second.GetSecondAverageSeries().size()));
    ExpectCurve(red, 0, second.GetSecondAverageSeries(), 0.0);
    auto& timeToPeak = Child<QCustomPlot>(window, "TimePPChart");
    ASSERT_EQ(timeToPeak.graphCount(), 1);
    EXPECT_EQ(timeToPeak.graph(0)->name(), "2. Bout");
    std::vector<QColor> after;
    for (int row = 0; row < 3; ++row)
        for (int column = 14; column <= 16; ++column)
            after.push_back(Background(grid, row, column));
    // Drawing one bout leaves the marks computed over all bouts unchanged.
    EXPECT_EQ(after, marks);
}

TEST_F(BoutGraphsTest, AFailedMiddleBoutIsLeftOutAndTheTimeRunsOn)
{
    AddBouts({7.5f}, 10);
    // The failed bout keeps its place: the analysis still numbers the bouts 0, 1 and 2, and the
    // third is read as GetBoutAnalysis(2).
    AddFailedBout(7.0f, 10);
    AddBouts({6.5f}, 10);
    TBoutAnalysisForm& window = Open();
    const Analysis& analysis = window.GetAnalysis();
    QCPGraph& red = Series(window, "PowerAvgSeries");

    const int first = ExpectCurve(red, 0, analysis.GetBoutAnalysis(0).GetSecondAverageSeries(), 0.0);
    // The third bout follows the first directly, at the first bout's last pedal-rate time, with no
    // gap for the failed one.
    const int end = ExpectCurve(red, first, analysis.GetBoutAnalysis(2).GetSecondAverageSeries(),
                                Key(Series(window, "RpmSeries"), first - 1));
    EXPECT_EQ(red.data()->size(), end);
    auto& timeToPeak = Child<QCustomPlot>(window, "TimePPChart");
    ASSERT_EQ(timeToPeak.graphCount(), 2);
    // The curve keeps the bout's own number, so the second curve is named after bout 3.
    EXPECT_EQ(timeToPeak.graph(1)->name(), "3. Bout");

    Choose(window, 2); // the failed bout alone: empty curves, the axes stay
    EXPECT_EQ(red.data()->size(), 0);
    EXPECT_EQ(timeToPeak.graphCount(), 0);
    // Drawing the failed bout alone raises no notification.
    EXPECT_TRUE(notes.Texts().empty());
}

TEST_F(BoutGraphsTest, SwitchingTheBoutsKeepsPlottablesAndMemoryLevel)
{
    AddBouts({7.5f, 7.0f, 6.5f}, 10);
    TBoutAnalysisForm& window = Open();
    auto& timeToPeak = Child<QCustomPlot>(window, "TimePPChart");
    const auto cycle = [&window] {
        for (int item : {0, 1, 2, 3, 0})
            Choose(window, item);
    };
    // A first full cycle lets one-off caches fill, so the baseline taken below excludes them.
    cycle(); // caches of fonts and buffers fill once
    const int plottables = timeToPeak.plottableCount();
    const std::size_t heap = LiveHeapBytes();

    for (int i = 0; i < 50; ++i) // 200 switches
        cycle();

    // Equal plottable counts show that each switch replaces the time-to-peak curves instead of
    // piling them up.
    EXPECT_EQ(timeToPeak.plottableCount(), plottables);
    EXPECT_EQ(Child<QCustomPlot>(window, "FullPowerChart").plottableCount(), 4);
    // The live heap may grow by at most 256 KiB over all cycles.
    EXPECT_LT(LiveHeapBytes(), heap + 256 * 1024);
}

TEST_F(BoutGraphsTest, DataGridHoldsTheChosenBoutsTables)
{
    AddBouts({7.5f, 7.0f, 6.5f}, 10);
    TBoutAnalysisForm& window = Open();
    QAbstractItemModel& data = GridModel(window, "DataPer5SecStringGrid");
    const BoutAnalysis& first = window.GetAnalysis().GetBoutAnalysis(0);

    // 10-s bouts start with the 5-second step.
    const IntervalTable fives = first.GetPerFiveSecondTable();
    ASSERT_EQ(data.rowCount(), static_cast<int>(fives.size()));
    EXPECT_EQ(Text(data, 0, 0), "0...5");
    int row = 0;
    for (const auto& [second, means] : fives) {
        // Each row is labelled by its step's end second, e.g. key 5 gives "0...5".
        EXPECT_EQ(Text(data, row, 0), QString("%1...%2").arg(second - 5).arg(second));
        // A non-positive mean in the second value shows as a dash instead of a number.
        EXPECT_EQ(Text(data, row, 1), means.second > 0 ? Number(means.second, ffNumber, 6, 2) : "-");
        EXPECT_EQ(Text(data, row, 3), Number(means.first, ffNumber, 5, 0));
        ++row;
    }

    // Switches the grid to the per-second table of the same bout, which adds the per-kilogram
    // column checked below.
    Child<QRadioButton>(window, "OneSecondItem").click();
    const IntervalTable seconds = first.GetPerSecondTable();
    ASSERT_EQ(data.rowCount(), static_cast<int>(seconds.size()));
    row = 0;
    for (const auto& [second, means] : seconds) {
        const std::vector<QString> expected = {
            QString::number(second), Number(means.second, ffNumber, 6, 2),
            Number(means.second / kTestKg, ffNumber, 6, 2), Number(means.first, ffNumber, 5, 0)};
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(Text(data, row, column), expected[static_cast<std::size_t>(column)]) << row;
        ++row;
    }

    // Another results row: its bout, and the group names it.
    auto& results = Child<QTableView>(window, "ResultStringGrid");
    // Making another results row current chooses that bout for the data grid and names it in the
    // group's title.
    results.setCurrentIndex(results.model()->index(2, 0));
    EXPECT_EQ(Child<QGroupBox>(window, "ResultsGroupBox").title(), "Test Data for 3. Bout");
    EXPECT_EQ(data.rowCount(), static_cast<int>(window.GetAnalysis().GetBoutAnalysis(2).GetPerSecondTable().size()));

    // Revolution rows hold one row per flywheel point: time with two decimals, pedal rate with
    // none, and power per kilogram in column 2.
    window.ShowRevolutionData(0);
    const std::vector<SeriesPoint> revolutions = first.GetFlywheelSeries();
    ASSERT_EQ(data.rowCount(), static_cast<int>(revolutions.size()));
    EXPECT_EQ(Text(data, 0, 0), Number(revolutions.front().Time, ffNumber, 6, 2));
    EXPECT_EQ(Text(data, 0, 3), Number(revolutions.front().Rpm, ffNumber, 5, 0));
    EXPECT_EQ(Column(data, 2).back(), Number(revolutions.back().Power / kTestKg, ffNumber, 6, 2));
    EXPECT_TRUE(window.IsDataGridReady());
}

TEST_F(BoutGraphsTest, ShortFirstBoutShowsRevolutionsOnceARowIsChosen)
{
    AddBouts({7.5f, 7.0f}, 4);
    TBoutAnalysisForm& window = Open();
    ShowTablesPage(window);
    QAbstractItemModel& data = GridModel(window, "DataPer5SecStringGrid");
    auto& caption = Child<QGroupBox>(window, "ResultsGroupBox");
    // Bouts of 4 s give no row to start with, and the caption names no bout.
    EXPECT_EQ(data.rowCount(), 0);
    EXPECT_EQ(caption.title(), "Test Data  ");
    const auto revolutions = [&window](std::size_t bout) {
        return static_cast<int>(window.GetAnalysis().GetBoutAnalysis(bout).GetFlywheelSeries().size());
    };

    // The first row is selected from the start; a click on it still chooses it.
    auto& results = Child<QTableView>(window, "ResultStringGrid");
    // Row 0 is already current, so only a real click can choose it again and fill the grid.
    ClickRow(results, 0);
    EXPECT_EQ(data.rowCount(), revolutions(0));
    EXPECT_EQ(caption.title(), "Test Data for 1. Bout");

    ClickRow(results, 1);
    EXPECT_EQ(data.rowCount(), revolutions(1));
    EXPECT_EQ(caption.title(), "Test Data for 2. Bout");
}

TEST_F(BoutGraphsTest, TheFirstDataColumnTakesTheScrollBarsRoomWhenAllRowsFit)
{
    AddBouts({7.5f, 7.0f}, 10);
    TBoutAnalysisForm& window = Open();
    ShowTablesPage(window);
    auto& data = Child<QTableView>(window, "DataPer5SecStringGrid");
    // A 10-s bout gives two 5-second rows, few enough to fit without scrolling.
    ASSERT_EQ(data.model()->rowCount(), 2); // two 5-second rows
    // With all rows in view the first column takes 17 extra pixels, the room of the absent
    // vertical scroll bar.
    EXPECT_EQ(data.columnWidth(0), data.columnWidth(1) + 17);
    // The room is the absent vertical scroll bar's: the columns still fit.
    EXPECT_TRUE(ProcessEventsUntil([&data] {
        return !data.verticalScrollBar()->isVisible() && !data.horizontalScrollBar()->isVisible();
    }));

    window.ShowRevolutionData(0); // hundreds of rows: the scroll bar is needed
    // With the scroll bar needed the first column goes back to a fixed width instead of the
    // widened one.
    EXPECT_EQ(data.columnWidth(0), 67);
    window.ShowFiveSecondData(1);
    // Five-second data of the second bout fits again and gets the extra room back.
    EXPECT_EQ(data.columnWidth(0), data.columnWidth(1) + 17);
}

TEST_F(BoutGraphsTest, TheTimeToPeakPageHidesTheCurveSwitches)
{
    AddBouts({7.5f, 7.0f}, 10);
    TBoutAnalysisForm& window = Open();
    auto& pages = Child<QTabWidget>(window, "TestGraphsInnerPageControl");
    pages.setCurrentWidget(&Child<QWidget>(window, "tPPTabSheet"));
    // None of the three curve switches apply to the time-to-peak page, so it hides them all.
    for (const char* box : {"GraphCheckBox", "ShowFlywheelCheckBox", "ShowCrankCheckBox"})
        EXPECT_TRUE(Child<QWidget>(window, box).isHidden()) << box;
    pages.setCurrentWidget(&Child<QWidget>(window, "RpmTabSheet"));
    EXPECT_FALSE(Child<QWidget>(window, "GraphCheckBox").isHidden());

    // The flywheel switch shows the flywheel pedal-rate curve on the pedal-rate page.
    Child<QCheckBox>(window, "ShowFlywheelCheckBox").click();
    EXPECT_TRUE(Series(window, "RpmFlywheelSeries").visible());
    Child<QCheckBox>(window, "GraphCheckBox").click();
    // The averaged power curve starts visible, so one click hides it.
    EXPECT_FALSE(Series(window, "PowerAvgSeries").visible());
}

TEST_F(BoutGraphsTest, ScreenshotsOfTheGraphsAndTables)
{
    AddBouts({5.0f, 6.0f, 7.0f, 7.5f, 8.0f, 8.5f}, 30, 6);
    TBoutAnalysisForm& window = Open();
    auto& pages = Child<QTabWidget>(window, "AnalysisPageControl");
    auto& graphs = Child<QTabWidget>(window, "TestGraphsInnerPageControl");
    pages.setCurrentWidget(&Child<QWidget>(window, "TestGraphTabSheet"));
    Child<QCheckBox>(window, "ShowFlywheelCheckBox").click();
    const std::pair<const char*, const char*> tabs[] = {
        {"PowerTabSheet", "power"}, {"RpmTabSheet", "rpm"}, {"tPPTabSheet", "time_to_peak"}};
    // Every page is shot twice: with all bouts, and with the second bout alone.
    for (int item : {0, 2}) {
        Choose(window, item);
        for (const auto& [tab, name] : tabs) {
            graphs.setCurrentWidget(&Child<QWidget>(window, tab));
            // Lets each page lay out and paint before the screenshot.
            QApplication::processEvents();
            SaveScreenshot(window, std::string("bout_graphs_") + (item == 0 ? "all_" : "bout2_") + name);
        }
    }
    pages.setCurrentWidget(&Child<QWidget>(window, "AnalysisTabSheet"));
    auto& results = Child<QTableView>(window, "ResultStringGrid");
    results.setCurrentIndex(results.model()->index(1, 0));
    SaveScreenshot(window, "bout_table_5_seconds");
    Child<QRadioButton>(window, "OneSecondItem").click();
    SaveScreenshot(window, "bout_table_1_second");

    // Short bouts select no step: a chosen row shows its flywheel revolutions.
    test.SetBouts({});
    AddBouts({7.5f, 7.0f}, 4, 6);
    TBoutAnalysisForm& revolutions = Open();
    Child<QTabWidget>(revolutions, "AnalysisPageControl")
        .setCurrentWidget(&Child<QWidget>(revolutions, "AnalysisTabSheet"));
    auto& shortResults = Child<QTableView>(revolutions, "ResultStringGrid");
    // Choosing a row of short bouts fills the data grid with that bout's flywheel revolutions.
    shortResults.setCurrentIndex(shortResults.model()->index(1, 0));
    SaveScreenshot(revolutions, "bout_table_revolutions");
}
