/*
 * Exercises the bout comparison window: the fixture generates tests under one protocol, opens the
 * window for a protocol entry and a range of dates, and the tests read its grid, line edits,
 * charts, export and printed report by object name. Two layouts are checked, one for protocols of
 * several bouts with the Wdec, PPdec, FIw and FIpp indices, and one for single bouts with PP, AP,
 * MP and PD. Expected texts are built from the window's own records and engine with FloatToText.
 * The fixture holds the window in a QPointer and deletes it in TearDown, so a test that reopens
 * the window deletes the previous one first.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QTabBar>
#include <QTableView>
#include <QScrollBar>
#include <QTabWidget>

#include <cmath>
#include <functional>

#include "BandReport.h"
#include "BoutPass.h"
#include "ClipboardRecorder.h"
#include "Controls.h"
#include "CQelBDataManager.h"
#include "CQelGroup.h"
#include "CQelProtocol.h"
#include "FlywheelInertia.h"
#include "FloatText.h"
#include "GeneratedTest.h"
#include "GeneratedTests.h"
#include "ModalDriver.h"
#include "NotificationRecorder.h"
#include "QtWait.h"
#include "RecordingMainWindowHost.h"
#include "ResultChart.h"
#include "ScriptedExportDialogs.h"
#include "SqliteTestFile.h"
#include "TBoutComparisonForm.h"
#include "TBoutComparisonQuickReport.h"
#include "TestPersonFile.h"
#include "TSelectCompareForm.h"

namespace {

class TBoutComparisonFormTest : public ::testing::Test {
protected:
    // The flywheel inertia is set through a free function and restored in TearDown, so other tests
    // see the default value again.
    void SetUp() override { SetFlywheelInertia(0.91f); }
    void TearDown() override
    {
        // The QPointer is null once the window is gone, and deleting null does nothing, so this
        // holds whether or not a test already deleted it.
        delete window.data();
        SetFlywheelInertia(kDefaultFlywheelInertia);
    }

    // Generated tests of `bouts` bouts under a protocol of that many brake weights.
    void Make(int tests, int bouts)
    {
        // Every generated bout lasts 10 s; UseProtocol gives the protocol one brake weight per
        // bout.
        set = GenerateTests({.tests = tests, .bouts = bouts, .boutSeconds = 10});
        UseProtocol(bouts);
    }

    // Single-bout tests started from rest, one a brake weight: the heavier
    // the brake, the later the peak.
    void MakeWithBrakes(const std::vector<float>& brakeKgs)
    {
        // The tests are made without bouts, then each gets one generated bout with its own seed
        // and brake, created at the test's own creation time.
        set = GenerateTests({.tests = int(brakeKgs.size()), .bouts = 0});
        for (std::size_t i = 0; i < brakeKgs.size(); ++i)
            AddGeneratedBouts(set.tests[i], {.Seed = i + 1, .Magnets = 6},
                              {BoutPlan{.BrakeKg = brakeKgs[i], .Duration = 10, .StartType = 3}},
                              set.tests[i].GetCreated());
        UseProtocol(1);
    }

    void UseProtocol(int bouts)
    {
        // The name matches the entries the tests pass to Open: one bout gives "RSA 1", three give
        // "RSA 3".
        protocol.SetName("RSA " + std::to_string(bouts));
        protocol.SetBrakeWeights(std::vector<double>(std::size_t(bouts), 7.5));
        // Each generated test points at the fixture's protocol.
        for (CQelTest& t : set.tests)
            t.SetProtocol(&protocol);
    }

    TBoutComparisonForm& Open(const std::string& entry, bool filterByDate = true, double begin = 0,
                              double end = 1e6)
    {
        // An entry starting with "All" compares across protocols and passes no protocol; rfind
        // with position 0 only matches at the start. The default range from 0 to 1e6 is the one
        // the date-filter tests narrow.
        window = new TBoutComparisonForm(true, entry.rfind("All", 0) == 0 ? nullptr : &protocol,
                                         set.Pointers(), begin, end, entry, filterByDate);
        window->LendCommandsTo(&host);
        window->ShowBelow(nullptr);
        // Lets the window lay out and fill its grid and charts before any test reads them.
        ProcessEventsFor(std::chrono::milliseconds(50));
        return *window;
    }

    // The display text of one cell of the comparison grid.
    QString Cell(int row, int column)
    {
        const QAbstractItemModel& model = *Control<QTableView>(*window, "CompDataStringGrid").model();
        return model.index(row, column).data().toString();
    }

    static QString Number(double v, int p, int d)
    {
        return QString::fromStdString(FloatToText(v, ffNumber, p, d));
    }

    // Collects the notifications the window raises; most tests expect it empty at the end.
    NotificationRecorder notes;
    RecordingMainWindowHost host;
    GeneratedTestSet set;
    CQelProtocol protocol;
    QPointer<TBoutComparisonForm> window;
};

} // namespace

TEST_F(TBoutComparisonFormTest, RepeatedSprintLayoutShowsTheRecordsAndTheirRanges)
{
    Make(4, 3);
    TBoutComparisonForm& form = Open("All Repeated Sprint Protocols");
    ASSERT_TRUE(form.IsRepeatedSprintLayout());
    const auto& records = form.GetRecords();
    ASSERT_EQ(records.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // Column 0 numbers the records from 1 in grid order.
        EXPECT_EQ(Cell(i, 0), QString::number(i + 1));
        EXPECT_EQ(Cell(i, 1).toStdString(), records[i].Subject);
        EXPECT_EQ(Cell(i, 4), Number(records[i].Wdec, 6, 2));
        EXPECT_EQ(Cell(i, 7), Number(records[i].FIpp, 6, 2));
    }
    EXPECT_EQ(Cell(0, 2), "2.7.2013 14:05");
    // MiscEdit1 holds the number of compared tests, here four.
    EXPECT_EQ(Control<QLineEdit>(form, "MiscEdit1").text(), "4");
    const BoutComparison& engine = form.GetEngine();
    // MiscEdit2 shows the Wdec range, the engine's highest value first.
    EXPECT_EQ(Control<QLineEdit>(form, "MiscEdit2").text(),
              Number(engine.GetExtreme(BoutComparison::MaxWdec).Wdec, 6, 2) + " - " +
                  Number(engine.GetExtreme(BoutComparison::MinWdec).Wdec, 6, 2));
    // The repeated-sprint layout hides the sixth edit and the sixth graph page.
    EXPECT_FALSE(Control<QLineEdit>(form, "MiscEdit6").isVisible());
    EXPECT_FALSE(Control<QTabWidget>(form, "GraphsPageControl").isTabVisible(5));

    // Every value of every series lies within AllChart's vertical range.
    ResultChart& all = Control<ResultChart>(form, "AllChart");
    for (const BoutComparisonData& r : records)
        for (double v : {r.Wdec, r.PPdec, r.FIw, r.FIpp})
            EXPECT_TRUE(all.yAxis->range().contains(v)) << v;
    // The legend is below the plotting area, over no point.
    all.replot();
    EXPECT_GE(all.legend->outerRect().top(), all.axisRect()->outerRect().bottom());
    // Tests are counted: the "Test #" axes show no ticks between two tests.
    for (const char* name : {"AllChart", "WdecChart", "PPdecChart", "FIwChart", "FIppChart"}) {
        ResultChart& chart = Control<ResultChart>(form, name);
        chart.replot();
        // Test numbers are whole, so every x tick must be a whole number.
        EXPECT_FALSE(chart.xAxis->tickVector().isEmpty()) << name;
        for (double tick : chart.xAxis->tickVector())
            EXPECT_EQ(tick, std::round(tick)) << name;
    }
    SaveScreenshot(form, "comparison-window-repeated");
    EXPECT_TRUE(notes.Texts().empty());

    // Each column is as wide as the view's own fit to its texts makes it
    // (plus the margin), or its designed width; the subject's keeps its
    // designed width, and the scroll bar's room while all rows fit.
    QTableView& grid = Control<QTableView>(form, "CompDataStringGrid");
    std::vector<int> shown;
    for (int c = 0; c < 10; ++c)
        shown.push_back(grid.columnWidth(c));
    // Overwrites the shown widths with the view's fit to its texts, so the widths were saved just
    // above.
    grid.resizeColumnsToContents();
    const int designed[] = {38, 155, 91, 36, 38, 41, 42, 44, 64, 64};
    for (int c = 0; c < 10; ++c) {
        if (c != 1) {
            // Each column is its fit plus 6 or its designed width, whichever is larger: column 0
            // designed at 38 with a fit of 40 is expected at 46.
            EXPECT_EQ(shown[std::size_t(c)], std::max(designed[c], grid.columnWidth(c) + 6)) << c;
        }
    }
    // The subject column keeps its designed 155 and gains the vertical scroll bar's room, as four
    // rows fit.
    EXPECT_EQ(shown[1], 155 + 17); // four rows fit
}

TEST_F(TBoutComparisonFormTest, SingleBoutLayoutAndItsExport)
{
    Make(3, 1);
    TBoutComparisonForm& form = Open("RSA 1");
    ASSERT_FALSE(form.IsRepeatedSprintLayout());
    const auto& records = form.GetRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(Cell(1, 5), Number(records[1].PP, 6, 2));
    // tPP appears in milliseconds with no decimals, e.g. 0.42 s shows as "420".
    EXPECT_EQ(Cell(1, 9), Number(double(records[1].tPP) * 1000, 5, 0));
    EXPECT_EQ(Control<QTabWidget>(form, "GraphsPageControl").tabText(1), "Peak Power");
    EXPECT_TRUE(Control<QTabWidget>(form, "GraphsPageControl").isTabVisible(5));
    ResultChart& all = Control<ResultChart>(form, "AllChart");
    for (const BoutComparisonData& r : records)
        for (double v : {r.PP, r.AP, r.MP, r.PD})
            EXPECT_TRUE(all.yAxis->range().contains(v)) << v;
    SaveScreenshot(form, "comparison-window-single");

    ClipboardRecorder clipboard;
    ScriptedExportDialogs dialogs;
    dialogs.destination = ExportDestination{ExportDestination::kClipboard, ""};
    form.SetExportTargets(clipboard, dialogs);
    form.Export();
    // The export dialog offers the entry after "Comparison - ", and neither the extended nor the
    // raw options.
    EXPECT_EQ(dialogs.offeredName, "Comparison - RSA 1");
    EXPECT_FALSE(dialogs.offeredExtended);
    EXPECT_FALSE(dialogs.offeredRaw);
    // The clipboard text starts with the tab-separated header row; 22 characters cover its first
    // four captions.
    EXPECT_EQ(clipboard.Text().substr(0, 22), "Test #\tSubject\tDate\tTD");
}

TEST_F(TBoutComparisonFormTest, DatesFilterOnlyWhenAskedAndNothingLeftIsSaid)
{
    Make(3, 1);
    const double firstDay = set.tests[0].GetCreated();
    // A range ending before the first test was created leaves no record, and the window says so in
    // a notification.
    EXPECT_EQ(Open("RSA 1", true, firstDay - 10, firstDay - 5).GetRecords().size(), 0u);
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{TBoutComparisonForm::kNothingToCompareText});
    // Open overwrites the pointer, so the previous window is deleted first.
    delete window.data();
    // With the filter off the same range keeps all three tests.
    EXPECT_EQ(Open("RSA 1", false, firstDay - 10, firstDay - 5).GetRecords().size(), 3u);
}

// A creation time that no calendar has (another program's value) lies in no
// range of dates; compared without the filter, the test's date reads
// "Invalid date" in the grid, the export and the printed report.
TEST_F(TBoutComparisonFormTest, ADateOutsideTheCalendarIsComparedWithoutTheFilterAndShownAsInvalid)
{
    Make(2, 1);
    set.tests[1].SetCreated(1734000000000.0);
    // Filtered by date, the test with that creation time falls in no range and only the other test
    // is compared.
    EXPECT_EQ(Open("RSA 1").GetRecords().size(), 1u);
    delete window.data();

    TBoutComparisonForm& form = Open("RSA 1", false);
    ASSERT_EQ(form.GetRecords().size(), 2u);
    // Either row may hold that test, so both are checked.
    EXPECT_TRUE(Cell(0, 2) == "Invalid date" || Cell(1, 2) == "Invalid date") << Cell(0, 2).toStdString();
    ClipboardRecorder clipboard;
    ScriptedExportDialogs dialogs;
    dialogs.destination = ExportDestination{ExportDestination::kClipboard, ""};
    form.SetExportTargets(clipboard, dialogs);
    form.Export();
    EXPECT_NE(clipboard.Text().find("\tInvalid date\t"), std::string::npos) << clipboard.Text();
    // The printed report is built from the same engine and must print the same text.
    TBoutComparisonQuickReport report(true, form.GetEngine(), true);
    EXPECT_TRUE(BandReport::Dump(report.Layout()).contains("\"Invalid date\""));
    EXPECT_TRUE(notes.Texts().empty());
}

TEST_F(TBoutComparisonFormTest, TheCompareCommandRunsTheOptionsAndOpensTheWindow)
{
    Make(2, 3);
    QWidget opener;
    opener.move(100, 100);
    // Answers the next options dialog by pressing Compare, so RunComparison goes on to build the
    // window.
    WhenModalIs<TSelectCompareForm>([](TSelectCompareForm& options) {
        Control<QPushButton>(options, "CompareButton").click();
    });
    // RunComparison returns the window it opened, or null when the options are closed.
    window = TBoutComparisonForm::RunComparison(&opener, &host, set.Pointers(), true);
    ASSERT_NE(window.data(), nullptr);
    EXPECT_EQ(window->GetRecords().size(), 2u);
    EXPECT_TRUE(window->IsRepeatedSprintLayout());
    // The designed size, or wider where the pages' captions need it.
    EXPECT_GE(window->width(), 855);
    // The height is fixed while the width may grow to fit the page captions.
    EXPECT_EQ(window->height(), 506);

    WhenModalIs<TSelectCompareForm>([](TSelectCompareForm& options) {
        Control<QPushButton>(options, "CloseButton").click();
    });
    // Closing the options opens no window.
    EXPECT_EQ(TBoutComparisonForm::RunComparison(&opener, &host, set.Pointers(), true), nullptr);
}

// The Compare commands hand the tests over without their bouts: the window
// reads them while it compares, and what it shows, prints and exports is
// what it makes of tests that came with their bouts. It keeps no bouts.
TEST_F(TBoutComparisonFormTest, BoutsReadWhileComparingGiveTheSameRecordsAndText)
{
    Make(6, 3);
    SqliteTestFile file;
    const std::unique_ptr<CQelBDataManager> opened = OpenTestManager(file);
    CQelBDataManager& manager = *opened;
    // The tests are stored in a database file so that their bouts can be read back through the
    // manager.
    CQelGroup* group = AddTestGroup(manager, "Sprinters");
    const CQelProtocol* stored = manager.AddProtocol(protocol);
    std::vector<const CQelTest*> tests;
    // Each generated test is copied with its person, moved into the group, and stored with the
    // stored protocol.
    for (const CQelTest& generated : set.tests) {
        CQelPerson person = *generated.GetPerson();
        person.SetGroup(group);
        CQelTest test = generated;
        test.SetPerson(manager.AddPerson(person));
        test.SetProtocol(stored);
        tests.push_back(manager.AddTest(test));
    }

    // Runs the Compare command with the given reading of bouts and returns the records together
    // with the exported text, deleting the previous window first.
    auto compare = [&](const BoutReading& reading) {
        WhenModalIs<TSelectCompareForm>([](TSelectCompareForm& options) {
            Control<QPushButton>(options, "CompareButton").click();
        });
        delete window.data();
        window = TBoutComparisonForm::RunComparison(nullptr, &host, tests, true, 80, reading);
        ClipboardRecorder clipboard;
        ScriptedExportDialogs dialogs;
        dialogs.destination = ExportDestination{ExportDestination::kClipboard, ""};
        window->SetExportTargets(clipboard, dialogs);
        window->Export();
        return std::pair{window->GetRecords(), clipboard.Text()};
    };
    // With an empty reading the window uses the bouts the tests still carry.
    const auto [preloaded, preloadedText] = compare({});
    for (const CQelTest* test : tests)
        const_cast<CQelTest*>(test)->SetBouts({}); // as the browser hands them over
    const auto [read, readText] = compare(ReadingThrough(manager, false));
    ASSERT_EQ(read.size(), tests.size());
    // Bouts read during the comparison give exactly the records and export text of tests that came
    // with bouts.
    EXPECT_EQ(read, preloaded);
    EXPECT_EQ(readText, preloadedText);
    EXPECT_FALSE(readText.empty());
    // Afterwards the tests still have no bouts: the window kept none of what it read.
    for (const CQelTest* test : tests)
        EXPECT_TRUE(test->GetBouts().empty());
    EXPECT_TRUE(notes.Texts().empty());
}

TEST_F(TBoutComparisonFormTest, EachLayoutNamesItsSeriesAndShowsEveryPointWhole)
{
    struct Case {
        int bouts;
        const char* entry;
        QStringList legend;
        std::function<std::vector<double>(const BoutComparisonData&)> values;
        const char* screenshot;
    };
    const Case cases[] = {
        {3, "All Repeated Sprint Protocols", {"Wdec", "PPdec", "FIw", "FIpp"},
         [](const BoutComparisonData& r) { return std::vector<double>{r.Wdec, r.PPdec, r.FIw, r.FIpp}; },
         "comparison-window-repeated-legend"},
        {1, "RSA 1", {"PP", "AP", "MP", "PD"},
         [](const BoutComparisonData& r) { return std::vector<double>{r.PP, r.AP, r.MP, r.PD}; },
         "comparison-window-single-legend"},
    };
    // The series object names stay PP, AP, MP and PD in both layouts; only their values and legend
    // names change with the layout.
    const char* names[] = {"PP", "AP", "MP", "PD"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The single-bout case uses rising brakes so that the peak comes later from test to test.
        if (c.bouts == 1)
            MakeWithBrakes({3.0f, 6.0f, 9.0f, 12.0f});
        else
            Make(4, c.bouts);
        TBoutComparisonForm& form = Open(c.entry);
        const auto& records = form.GetRecords();
        ASSERT_EQ(records.size(), 4u);

        ResultChart& all = Control<ResultChart>(form, "AllChart");
        QStringList legend;
        for (int i = 0; i < all.legend->itemCount(); ++i)
            if (auto* item = qobject_cast<QCPPlottableLegendItem*>(all.legend->item(i)))
                legend << item->plottable()->name();
        EXPECT_EQ(legend.join(' ').toStdString(), c.legend.join(' ').toStdString());

        // The same values in the all-indices series and in the page of each.
        for (int s = 0; s < 4; ++s) {
            const QString name = names[s];
            QCPGraph& inAll = Control<QCPGraph>(form, "All" + name + "PointSeries");
            QCPGraph& own = Control<QCPGraph>(form, name + "PointSeries");
            ASSERT_EQ(inAll.data()->size(), 4);
            ASSERT_EQ(own.data()->size(), 4);
            for (int i = 0; i < 4; ++i) {
                const double v = c.values(records[std::size_t(i)])[std::size_t(s)];
                EXPECT_DOUBLE_EQ(inAll.data()->at(i)->value, v) << name.toStdString();
                EXPECT_DOUBLE_EQ(own.data()->at(i)->value, v) << name.toStdString();
            }
            // Each trend line is drawn through two points.
            EXPECT_EQ(Control<QCPGraph>(form, name + "TrendSeries").data()->size(), 2);
        }

        // Every point's square lies wholly inside its chart, page by page as
        // the user sees them.
        QTabWidget& pages = Control<QTabWidget>(form, "GraphsPageControl");
        for (int page = 0; page < pages.count(); ++page) {
            // Hidden pages are skipped, as the user cannot reach them.
            if (!pages.isTabVisible(page))
                continue;
            pages.setCurrentIndex(page);
            // Lets the page switch lay out the chart before its axis rect is read.
            ProcessEventsFor(std::chrono::milliseconds(20));
            auto& chart = *pages.widget(page)->findChild<ResultChart*>();
            chart.replot();
            const QRect area = chart.axisRect()->rect();
            for (int g = 0; g < chart.graphCount(); ++g) {
                QCPGraph& graph = *chart.graph(g);
                // Only point series, drawn without lines, are checked.
                if (graph.lineStyle() != QCPGraph::lsNone)
                    continue;
                // Half the marker's size in pixels: a marker of 8 reaches 4 pixels above and below
                // its centre.
                const double half = graph.scatterStyle().size() / 2;
                for (const QCPGraphData& p : *graph.data()) {
                    const double y = chart.yAxis->coordToPixel(p.value);
                    EXPECT_GE(y - half, area.top()) << chart.objectName().toStdString() << " " << p.value;
                    EXPECT_LE(y + half, area.bottom()) << chart.objectName().toStdString() << " " << p.value;
                }
            }
            if (chart.objectName() == "TimeToPeakChart")
                SaveScreenshot(form, "comparison-window-time-to-peak");
        }
        pages.setCurrentIndex(0);
        ProcessEventsFor(std::chrono::milliseconds(20));
        SaveScreenshot(form, c.screenshot);
        // The next case reopens the window, so this one goes first.
        delete window.data();
    }
    EXPECT_TRUE(notes.Texts().empty());
}

// A subject as long as the database allows keeps the column its designed
// width, cut, with its whole text in the tooltip; the other columns stay in
// view. Every page's caption shows whole, in both layouts.
TEST_F(TBoutComparisonFormTest, LongSubjectsAreCutInTheirColumnAndEveryCaptionShowsWhole)
{
    for (const int bouts : {1, 3}) {
        SCOPED_TRACE(bouts);
        Make(3, bouts);
        // Together with one separator character the 50 + 74 letters give the 125-character subject
        // checked below.
        const std::string first(50, 'W');
        const std::string last(74, 'W');
        set.persons[1].SetFirstName(first);
        set.persons[1].SetLastName(last);
        TBoutComparisonForm& form = Open("RSA " + std::to_string(bouts));
        ASSERT_EQ(form.GetRecords().size(), 3u);
        QTableView& grid = Control<QTableView>(form, "CompDataStringGrid");
        const QString subject = grid.model()->index(1, 1).data().toString();
        ASSERT_EQ(subject.size(), 125);
        // The long subject does not widen its column; the width stays at 155 plus the scroll bar's
        // room, as three rows fit.
        EXPECT_EQ(grid.columnWidth(1), 155 + 17); // three rows fit
        EXPECT_EQ(grid.model()->index(1, 1).data(Qt::ToolTipRole).toString(), subject);
        EXPECT_EQ(grid.textElideMode(), Qt::ElideRight);
        // The values beside the subject are in view.
        const QHeaderView& header = *grid.horizontalHeader();
        // Each section's right edge lies within the viewport, so no column is pushed out of view.
        for (int c = 0; c < header.count(); ++c)
            EXPECT_LE(header.sectionViewportPosition(c) + header.sectionSize(c), grid.viewport()->width()) << c;

        auto& pages = Control<QTabWidget>(form, "GraphsPageControl");
        const QTabBar& tabs = *pages.tabBar();
        // Without scroll buttons every caption has to fit in the tab bar itself.
        EXPECT_FALSE(tabs.usesScrollButtons());
        for (int i = 0; i < pages.count(); ++i) {
            if (!pages.isTabVisible(i))
                continue;
            const QRect tab = tabs.tabRect(i);
            // Each tab is at least as wide as its caption's text, and lies wholly inside the bar.
            EXPECT_GE(tab.width(), tabs.fontMetrics().horizontalAdvance(pages.tabText(i)))
                << pages.tabText(i).toStdString();
            EXPECT_TRUE(tabs.rect().contains(tab)) << pages.tabText(i).toStdString();
        }
        EXPECT_LE(tabs.width(), pages.width());
        SaveScreenshot(form, bouts == 1 ? "comparison-window-long-subject-single"
                                        : "comparison-window-long-subject-repeated");
        delete window.data();
    }
}

// Every column of the grid is in view, the last (tPP) too, whether all the
// records fit without scrolling (the subject then takes the scroll bar's
// room) or not; nothing hides behind a sideways scroll bar.
TEST_F(TBoutComparisonFormTest, EveryColumnIsInViewWhetherTheRowsFitOrNot)
{
    for (const int bouts : {1, 3}) {
        for (const int tests : {3, 30}) {
            SCOPED_TRACE(std::to_string(bouts) + " bouts, " + std::to_string(tests) + " tests");
            Make(tests, bouts);
            TBoutComparisonForm& form = Open("RSA " + std::to_string(bouts));
            // Resized explicitly, so the width left for the grid is the same in every case.
            form.resize(855, 506); // as the browser opens it
            ProcessEventsFor(std::chrono::milliseconds(50));
            const QTableView& grid = Control<QTableView>(form, "CompDataStringGrid");
            // Three tests fit without scrolling and thirty do not, so both branches of the column
            // sizing are covered.
            ASSERT_EQ(grid.verticalHeader()->length() <= grid.viewport()->height(), tests == 3);
            EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
            EXPECT_LE(grid.horizontalHeader()->length(), grid.viewport()->width());
            if (bouts == 1 && tests == 3)
                SaveScreenshot(form, "comparison-window-every-column-in-view");
            delete window.data();
        }
    }
}

TEST_F(TBoutComparisonFormTest, CtrlTabReachesOnlyTheShownPages)
{
    Make(2, 3);
    QTabWidget& pages = Control<QTabWidget>(Open("RSA 3"), "GraphsPageControl");
    ASSERT_FALSE(pages.isTabVisible(5));
    // From page 0, Ctrl+Tab visits pages 1 to 4, wraps to 0 and skips the hidden page 5.
    EXPECT_EQ(PagesReachedByCtrlTab(pages), (std::vector<int>{1, 2, 3, 4, 0, 1}));
}

TEST_F(TBoutComparisonFormTest, TheGridShowsTheTestNumberBoldAndASelectedRecordAtTheTop)
{
    Make(30, 1);
    TBoutComparisonForm& form = Open("RSA 1");
    QTableView& grid = Control<QTableView>(form, "CompDataStringGrid");
    const QAbstractItemModel& model = *grid.model();
    // Only the test number column is bold.
    EXPECT_TRUE(model.index(3, 0).data(Qt::FontRole).value<QFont>().bold());
    for (int column = 1; column < 10; ++column)
        EXPECT_FALSE(model.index(3, column).data(Qt::FontRole).value<QFont>().bold()) << column;

    // The record number of the top visible row, counted from 1.
    auto topRecord = [&grid] { return grid.rowAt(0) + 1; };
    ASSERT_EQ(topRecord(), 1);
    // The steps below depend on the view showing between five and nine rows.
    const int lastShown = grid.rowAt(grid.viewport()->height() - 1) + 1;
    ASSERT_GE(lastShown, 5);
    ASSERT_LT(lastShown, 10);
    // Selected record, and the record at the top afterwards: within four
    // rows below the top nothing moves, farther down or above the top the
    // selected record comes to the top, or the first when it is one of the
    // first three.
    const std::pair<int, int> steps[] = {{3, 1}, {10, 10}, {12, 10}, {16, 16}, {11, 11}, {2, 1}};
    // From top 1: record 3 lies within four rows and nothing moves; 10 lies farther and comes to
    // the top; 12 is within four of 10 and stays; 16 comes to the top; 11 above it comes to the
    // top; 2 is one of the first three, so record 1 goes to the top.
    for (const auto& [record, top] : steps) {
        grid.selectRow(record - 1);
        ProcessEventsFor(std::chrono::milliseconds(20));
        EXPECT_EQ(topRecord(), top) << record;
        if (record == 10)
            SaveScreenshot(form, "comparison-window-tenth-of-thirty-selected");
        // Selecting a row leaves exactly that row selected.
        EXPECT_EQ(grid.selectionModel()->selectedRows(), QModelIndexList{model.index(record - 1, 0)});
    }
}
