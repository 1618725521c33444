/*
 * Drives the Wingate analysis window on the fixture's one-bout test. It checks the texts the
 * window shows in metric and imperial units, that grid columns, dates and long names fit, and how
 * dragging the limit lines on the power chart changes the analysed window. It also checks the
 * hover hint over those lines, the Print and Export commands lent to a recording host, and the
 * window's behaviour when analysis fails. Open builds the window, lends its commands, shows it and
 * replots the chart, and only then do Drag, Pixel and ExpectResultsOf map times to pixels
 * correctly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

#include <qcustomplot.h>

#include "Analysis.h"
#include "CQelGroup.h"
#include "ClipboardRecorder.h"
#include "Controls.h"
#include "FloatText.h"
#include "QtWait.h"
#include "RecordingMainWindowHost.h"
#include "ScriptedExportDialogs.h"
#include "ReportTestSupport.h"
#include "TWingateAnalysisForm.h"
#include "WingateFixture.h"

namespace {

// Adds to the Wingate fixture a host that records lent commands and the window under test; every
// helper needs Open first.
class TWingateAnalysisFormTest : public WingateFixture {
protected:
    // Opens the window on the fixture's test, laid out as the user sees it.
    TWingateAnalysisForm& Open(bool metric)
    {
        // Created without a parent, so either TearDown or the test itself deletes it.
        window = new TWingateAnalysisForm(test, metric);
        window->LendCommandsTo(&host);
        window->ShowBelow(nullptr);
        // Lets pending show and layout events run so the chart has its final size; the replot then
        // makes its axes map to the pixels on screen.
        ProcessEventsFor(std::chrono::milliseconds(50));
        Control<QCustomPlot>(*window, "FullPowerChart").replot();
        return *window;
    }

    // Both find a child of the open window by object name.
    QString Edit(const char* name) { return Control<QLineEdit>(*window, name).text(); }
    QString Label(const char* name) { return Control<QLabel>(*window, name).text(); }

    // A press, a move and a release of the left button on the power chart.
    void Drag(double fromX, double toX)
    {
        QCustomPlot& chart = Control<QCustomPlot>(*window, "FullPowerChart");
        // Every event uses the vertical centre of the plot area, so only x decides what is hit.
        const double y = chart.axisRect()->center().y();
        auto send = [&](QEvent::Type type, double x, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(x, y), chart.mapToGlobal(QPointF(x, y)),
                              Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(&chart, &event);
        };
        // The drag passes through a midpoint before reaching its target, and the release carries
        // no held buttons, as a real release does.
        send(QEvent::MouseButtonPress, fromX, Qt::LeftButton);
        send(QEvent::MouseMove, (fromX + toX) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, toX, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, toX, Qt::NoButton);
    }

    // Widget x pixel of a time on the chart's x axis; for example, Pixel(5.0) is where the 5 mark
    // is drawn.
    double Pixel(double time)
    {
        return Control<QCustomPlot>(*window, "FullPowerChart").xAxis->coordToPixel(time);
    }

    // The shown results equal those of an analysis run over the same window.
    void ExpectResultsOf(double from, double to)
    {
        // An independent Analysis over the same window, formatted with the precision and digits
        // each edit must use.
        Analysis expected(&test);
        expected.SetWindow(from, to);
        auto number = [](double v, int p, int d) { return QString::fromStdString(FloatToText(v, ffNumber, p, d)); };
        EXPECT_EQ(Edit("PPWEdit"), number(expected.GetPeakPower(), 6, 2));
        EXPECT_EQ(Edit("MPWEdit"), number(expected.GetMinimumPower(), 6, 2));
        EXPECT_EQ(Edit("APWEdit"), number(expected.GetAveragePower(), 6, 2));
        // Time at peak power is scaled by 1000 and shown with no decimals.
        EXPECT_EQ(Edit("TimeAtPPEdit"), number(double(expected.GetTimeAtPeakPower()) * 1000, 7, 0));
        EXPECT_EQ(Edit("declineEdit"), number(expected.GetPowerDecline(), 7, 2));
    }

    // Once the window is gone the QPointer yields null and delete does nothing, so tests may
    // delete the window themselves first.
    void TearDown() override { delete window.data(); }

    RecordingMainWindowHost host;
    QPointer<TWingateAnalysisForm> window;
};

} // namespace

TEST_F(TWingateAnalysisFormTest, MetricAndImperialTexts)
{
    struct Case {
        bool metric;
        QStringList values; // WeightEdit, WeightInTestEdit, BrakeWeightEdit, HeightEdit
        QStringList labels; // WeightLabel, PDWSKgLabel, grid header 2
        QString axis;
    };
    // The imperial values follow from the fixture: 75 kg is 165.3 lb and shows as 165, 75.9 kg is
    // 167.3 lb and shows as 167, 7.5 kg is 16.5 lb, and 180 cm is 70.9 inches, shown as 5' 11".
    const Case cases[] = {
        {true, {"75", "76", "7.5", "180"}, {"Weight [kg]:", "Power Drop [W/s/kg]:", "W/kg"}, "Power [W/kg]"},
        {false, {"165", "167", "16.5", "5' 11\""}, {"Weight [lb]:", "Power Drop [W/lb/s]:", "W/lb"}, "Power [W/lb]"},
    };
    for (const Case& c : cases) {
        Open(c.metric);
        EXPECT_EQ((QStringList{Edit("WeightEdit"), Edit("WeightInTestEdit"), Edit("BrakeWeightEdit"),
                               Edit("HeightEdit")}),
                  c.values);
        EXPECT_EQ(Label("WeightLabel"), c.labels[0]);
        EXPECT_EQ(Label("PDWSKgLabel"), c.labels[1]);
        EXPECT_EQ(Control<QTableWidget>(*window, "DataPer5SecStringGrid").horizontalHeaderItem(2)->text(),
                  c.labels[2]);
        EXPECT_EQ(Control<QCustomPlot>(*window, "FullPowerChart").yAxis->label(), c.axis);
        EXPECT_EQ(window->windowTitle(), "Korvel Anaerobic Test Analysis - Eva Lind 4.7.2013 14:05:00");
        EXPECT_EQ(Control<QTableWidget>(*window, "DataPer5SecStringGrid").item(0, 0)->text(), "0...5");
        SaveScreenshot(*window, c.metric ? "wingate-window-metric" : "wingate-window-imperial");
        // Pages 1 and 2 are captured in turn for each unit system.
        Control<QTabWidget>(*window, "AnalysisPageControl").setCurrentIndex(1);
        SaveScreenshot(*window, c.metric ? "wingate-window-results" : "wingate-window-results-imperial");
        Control<QTabWidget>(*window, "AnalysisPageControl").setCurrentIndex(2);
        SaveScreenshot(*window, c.metric ? "wingate-window-person" : "wingate-window-person-imperial");
        // Deleted before the next Open so that only one window exists at a time.
        delete window.data();
    }
    // Neither unit system raised a notification.
    EXPECT_TRUE(notes.Texts().empty());
}

// Every column of the 5-second grid is in view at once, and the date and
// time shows whole, also with its widest digits.
TEST_F(TWingateAnalysisFormTest, TheGridShowsEveryColumnAndTheDateItsFirstDigit)
{
    test.SetCreated(46368.89230324074); // 12.12.2026 21:24:55
    Open(true);
    auto& pages = Control<QTabWidget>(*window, "AnalysisPageControl");
    pages.setCurrentIndex(1);
    ProcessEventsFor(std::chrono::milliseconds(20));
    auto& grid = Control<QTableWidget>(*window, "DataPer5SecStringGrid");
    // A header no longer than the viewport means every column is visible without scrolling.
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
    EXPECT_LE(grid.horizontalHeader()->length(), grid.viewport()->width());
    SaveScreenshot(*window, "wingate-window-results-every-column");

    pages.setCurrentIndex(2);
    ProcessEventsFor(std::chrono::milliseconds(20));
    auto& date = Control<QLineEdit>(*window, "TestDateTimeEdit");
    ASSERT_EQ(date.text(), "12.12.2026 21:24:55");
    // Moved from the first character to the last, the cursor travels the
    // whole text: the edit does not scroll, nothing of it is hidden.
    const auto cursorX = [&date](int position) {
        date.setCursorPosition(position);
        return date.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    const int first = cursorX(0);
    const int last = cursorX(int(date.text().size()));
    // The cursor's travel must span the rendered width of the text within one pixel.
    EXPECT_GE(last - first, date.fontMetrics().horizontalAdvance(date.text()) - 1);
    // Coming back to position 0 lands on the same x, so moving to the end did not scroll the text.
    EXPECT_EQ(cursorX(0), first);
    SaveScreenshot(*window, "wingate-window-person-longest-date");
}

// A name longer than its field is told by its first letters, and read
// whole in the field's tooltip; a name that fits needs no tooltip. The
// names are as long as the database holds, in the widest letter.
TEST_F(TWingateAnalysisFormTest, ALongNameShowsItsStartAndWholeInItsTooltip)
{
    CQelGroup group;
    // The group name totals 50 characters (12 plus 38), the first name 50, the last name 75 and
    // the supervisor 50.
    group.SetName("Sprint Team " + std::string(38, 'W'));
    person.SetGroup(&group);
    person.SetFirstName("Anna-" + std::string(45, 'W'));
    person.SetLastName("Berg-" + std::string(70, 'W'));
    test.SetSupervisor("Dr. " + std::string(46, 'W'));
    Open(true);
    auto& pages = Control<QTabWidget>(*window, "AnalysisPageControl");
    pages.setCurrentIndex(2);
    ProcessEventsFor(std::chrono::milliseconds(20));
    SaveScreenshot(*window, "wingate-window-person-long-names");

    for (const char* name : {"FirstNameEdit", "LastNameEdit", "GroupNameEdit", "SupervisorEdit"}) {
        SCOPED_TRACE(name);
        const auto& edit = Control<QLineEdit>(*window, name);
        // The guard proves the case really overflows before checking how the cut text is shown.
        ASSERT_GT(edit.fontMetrics().horizontalAdvance(edit.text()), edit.width()) << "too narrow for the name";
        EXPECT_EQ(HowCutTextShows(edit), "start + tooltip");
    }
    // Reopened with a short first name, which must get no tooltip.
    delete window.data();
    person.SetFirstName("Eva");
    Open(true);
    EXPECT_TRUE(Control<QLineEdit>(*window, "FirstNameEdit").toolTip().isEmpty());
}

TEST_F(TWingateAnalysisFormTest, DraggedLinesAndSetLimitsReanalyseDefaultRestores)
{
    Open(true);
    // By default the window starts at 1.0, and both buttons stay disabled until a line moves.
    EXPECT_EQ(window->WindowStart(), 1.0);
    auto& limits = Control<QPushButton>(*window, "LimitsBitBtn");
    auto& defaults = Control<QPushButton>(*window, "DefaultBitBtn");
    EXPECT_FALSE(limits.isEnabled());
    EXPECT_FALSE(defaults.isEnabled());
    ExpectResultsOf(1.0, window->WindowEnd());
    const double end = window->WindowEnd();

    QCustomPlot& chart = Control<QCustomPlot>(*window, "FullPowerChart");
    // The start line is grabbed at the first point of graph 1, not at 1.0.
    const double startPixel = chart.xAxis->coordToPixel(
        chart.graph(1)->data()->constBegin()->key);
    Drag(startPixel, Pixel(5.0));
    // The end line is grabbed at its default end and moved to 20.
    Drag(Pixel(end), Pixel(20.0));
    // The 0.2 tolerance absorbs pixel rounding of the drag.
    EXPECT_NEAR(window->WindowStart(), 5.0, 0.2);
    EXPECT_NEAR(window->WindowEnd(), 20.0, 0.2);
    EXPECT_TRUE(limits.isEnabled());
    EXPECT_TRUE(defaults.isEnabled());
    // Limits reanalyses over the dragged window.
    limits.click();
    ExpectResultsOf(window->WindowStart(), window->WindowEnd());
    SaveScreenshot(*window, "wingate-window-limits");

    // The start line cannot leave the first averaged point.
    Drag(Pixel(window->WindowStart()), 0);
    EXPECT_NEAR(window->WindowStart(), chart.graph(1)->data()->constBegin()->key, 0.05);

    // Default restores 1.0 and the original end, reanalyses, and disables both buttons again.
    defaults.click();
    EXPECT_EQ(window->WindowStart(), 1.0);
    EXPECT_EQ(window->WindowEnd(), end);
    ExpectResultsOf(1.0, end);
    EXPECT_FALSE(limits.isEnabled());
    EXPECT_FALSE(defaults.isEnabled());
}

TEST_F(TWingateAnalysisFormTest, ThePowerLegendSitsBelowThePlot)
{
    Open(true);
    QCustomPlot& chart = Control<QCustomPlot>(*window, "FullPowerChart");
    ASSERT_TRUE(chart.legend->visible());
    // The legend's top is at or below the bottom of the plot area.
    EXPECT_GE(chart.legend->outerRect().top(), chart.axisRect()->outerRect().bottom());
}

TEST_F(TWingateAnalysisFormTest, OverALimitLineTheMouseShowsTheHandAndTheHint)
{
    Open(true);
    QCustomPlot& chart = Control<QCustomPlot>(*window, "FullPowerChart");
    const double y = chart.axisRect()->center().y();
    // No button is held, so these events hover rather than drag.
    auto moveTo = [&](double x) {
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), chart.mapToGlobal(QPointF(x, y)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&chart, &event);
    };
    struct Case {
        double x;
        Qt::CursorShape cursor;
        QString hint;
    };
    // The cases are on the end line, midway between the lines where there is no hint, and one
    // pixel right of the start line's first point, still close enough to grab.
    const Case cases[] = {
        {Pixel(window->WindowEnd()), Qt::PointingHandCursor, "Drag to set limits"},
        {(Pixel(window->WindowStart()) + Pixel(window->WindowEnd())) / 2, Qt::ArrowCursor, ""},
        {Pixel(chart.graph(1)->data()->constBegin()->key) + 1, Qt::PointingHandCursor, "Drag to set limits"},
    };
    for (const Case& c : cases) {
        moveTo(c.x);
        EXPECT_EQ(chart.cursor().shape(), c.cursor) << c.x;
        EXPECT_EQ(chart.toolTip(), c.hint) << c.x;
    }
}

TEST_F(TWingateAnalysisFormTest, PrintAndExportAreLentWhileActiveAndReachTheReport)
{
    UseReportSettings("Lab", "1", false);
    Open(true);
    // Activation is what makes the window lend Print and Export to the host.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activate);
    ASSERT_TRUE(host.printEnabled);
    ASSERT_TRUE(host.exportEnabled);

    ClipboardRecorder clipboard;
    ScriptedExportDialogs dialogs;
    // Exports to the clipboard, so no file name is needed.
    dialogs.destination = ExportDestination{ExportDestination::kClipboard, ""};
    window->SetExportTargets(clipboard, dialogs);
    // Runs the lent handler as the main window's menu would.
    host.exportHandler();
    EXPECT_EQ(dialogs.offeredName, "Anaerobic - Eva Lind - 4.7.2013");
    EXPECT_FALSE(dialogs.offeredExtended); // this window has no extended text
    EXPECT_TRUE(dialogs.offeredRaw);
    // The clipboard is cleared exactly once during the export.
    EXPECT_EQ(clipboard.Clears(), 1);
    EXPECT_NE(clipboard.Text().find("Eva Lind"), std::string::npos);
}

TEST_F(TWingateAnalysisFormTest, AFailedAnalysisOpensAndPrintAndExportSayWhy)
{
    // The window still opens with three flywheel values, which are too few to analyse.
    test.SetFlyWheelLog({1, 2, 3}); // too short to analyse
    Open(true);
    ASSERT_FALSE(window->GetAnalysis().IsDone());
    EXPECT_EQ(Edit("PPWEdit"), "0");
    const auto shown = notes.Texts();
    // Opening shows the notice exactly once.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Analysis not done!"), 1);
    notes.Clear();

    TWingateAnalysisForm::RunCommand([&] { window->Print(); });
    TWingateAnalysisForm::RunCommand([&] { window->Export(); });
    // Each command adds its own notice, so both appear.
    EXPECT_EQ(notes.Texts(), (std::vector<std::string>{"Analysis not done!", "Analysis not done!"}));
    EXPECT_FALSE(Control<QPushButton>(*window, "LimitsBitBtn").isEnabled());
    EXPECT_FALSE(Control<QPushButton>(*window, "DefaultBitBtn").isEnabled());
    SaveScreenshot(*window, "wingate-window-failed");
}
