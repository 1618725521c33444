/*
 * Tests the bout analysis window on the fixture's person and test: the summary chart's x axis and
 * legends, the results grid with its highest and lowest marks and fitting headers, the first page
 * for one bout, the data grid's step, and the general page in metric and imperial units and with
 * long names. It also covers failed bouts, a test without bouts, and export after a data manager
 * reload, after another running copy reuses the person's ID, and while the database is locked.
 * Most tests add generated bouts, open a window and read its controls by object name; some save
 * screenshots.
 */
#include "BoutWindowFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <qcustomplot.h>

#include <cmath>

#include "CQelDatabase_SQLite.h"
#include "CQelGroup.h"
#include "ClipboardRecorder.h"
#include "Controls.h"
#include "QtWait.h"
#include "ScriptedExportDialogs.h"
#include "TabCells.h"

namespace {

// The colours the grid gives a column's highest and lowest bouts; every other cell, and the bout
// and brake columns always, stay white.
const QColor kHighest(136, 255, 136);
const QColor kLowest(202, 203, 255);

using BoutAnalysisWindowTest = BoutWindowFixture;

QString EditText(QWidget& window, const char* name)
{
    return BoutWindowFixture::Child<QLineEdit>(window, name).text();
}

} // namespace

TEST_F(BoutAnalysisWindowTest, SummaryTakesBoutNumbersOrBrakeWeightsAsX)
{
    struct Case {
        std::vector<float> brakeKgs;
        std::vector<double> x;
        QString title;
        double lower;
        double upper;
    };
    // Distinct brake weights go on x with 0.3 to spare each side (5 to 7 gives 4.7 to 7.3); equal
    // weights, or a zero brake, fall back to bout numbers 1 to 3 shown from 0.7 to 3.3.
    const Case cases[] = {
        {{7.5f, 7.5f, 7.5f}, {1, 2, 3}, "Bout number", 0.7, 3.3},
        {{5.0f, 6.0f, 7.0f}, {5, 6, 7}, "brake weight [kg]", 4.7, 7.3},
        {{0.0f, 6.0f, 7.0f}, {1, 2, 3}, "Bout number", 0.7, 3.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brakeKgs.front());
        // Clearing the bouts makes each case's bouts start again at kCreated.
        test.SetBouts({});
        AddBouts(c.brakeKgs, 10);
        TBoutAnalysisForm& window = Open(true, false);
        QCPGraph& peaks = Series(window, "PPSeries");
        QCPGraph& line = Series(window, "PPLineSeries");
        // A bout the analysis cannot read (no brake, no pedalling) has no point.
        std::vector<double> x;
        for (auto it = peaks.data()->begin(); it != peaks.data()->end(); ++it)
            x.push_back(it->key);
        // With a zero brake the first bout may have no point, so every point is only checked to be
        // an expected x, and the exact list and axis range only when the first brake is not zero.
        for (double value : x)
            EXPECT_NE(std::find(c.x.begin(), c.x.end(), value), c.x.end());
        if (c.brakeKgs.front() != 0.0f) {
            EXPECT_EQ(x, c.x);
            QCPAxis& bottom = *Child<QCustomPlot>(window, "SummaryChart").xAxis;
            EXPECT_NEAR(bottom.range().lower, c.lower, 1e-9);
            EXPECT_NEAR(bottom.range().upper, c.upper, 1e-9);
        }
        EXPECT_EQ(line.data()->size(), peaks.data()->size());
        auto& summary = Child<QCustomPlot>(window, "SummaryChart");
        EXPECT_EQ(summary.xAxis->label(), c.title);
        if (c.title == "Bout number") { // a count has no halves
            summary.replot();
            EXPECT_FALSE(summary.xAxis->tickVector().isEmpty());
            for (double tick : summary.xAxis->tickVector())
                EXPECT_EQ(tick, std::round(tick));
        }
        // The graph choice offers four entries with "All" chosen, whichever x the summary uses.
        EXPECT_EQ(Child<QComboBox>(window, "GraphComboBox").count(), 4);
        EXPECT_EQ(Child<QComboBox>(window, "GraphComboBox").currentText(), "All");
    }
}

TEST_F(BoutAnalysisWindowTest, TheChartLegendsSitBelowThePlotsWhereTheyHideNoPoint)
{
    AddBouts({5.0f, 6.0f, 7.0f}, 10);
    TBoutAnalysisForm& window = Open();
    for (const char* name : {"SummaryChart", "FullPowerChart", "TimePPChart"}) {
        auto& chart = Child<QCustomPlot>(window, name);
        chart.resize(600, 400);
        chart.replot();
        ASSERT_TRUE(chart.legend->visible()) << name;
        EXPECT_GE(chart.legend->outerRect().top(), chart.axisRect()->outerRect().bottom()) << name;
    }
}

TEST_F(BoutAnalysisWindowTest, FillsTheResultsGridAndMarksTheExtremesOfEachResultColumn)
{
    // Three bouts at the same brake still differ in their generated results, so each column has
    // extremes to mark.
    AddBouts({7.5f, 7.5f, 7.5f}, 10);
    TBoutAnalysisForm& window = Open();
    QAbstractItemModel& grid = GridModel(window, "ResultStringGrid");

    ASSERT_EQ(grid.rowCount(), 3);
    ASSERT_EQ(grid.columnCount(), 19);
    EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), "Bout");
    // A word a line.
    EXPECT_EQ(grid.headerData(18, Qt::Horizontal).toString(), "Total\nEnergy\nProduced\n[J]");
    for (int row = 0; row < 3; ++row) {
        // Bouts are numbered from 1 in row order, and the brake column shows one decimal.
        EXPECT_EQ(Text(grid, row, 0), QString::number(row + 1));
        EXPECT_EQ(Text(grid, row, 1), "7.5");
        for (int column : {0, 1})
            EXPECT_EQ(Background(grid, row, column), QColor(Qt::white));
        for (int column = 2; column < 19; ++column)
            EXPECT_FALSE(Text(grid, row, column).isEmpty()) << column;
    }
    const BoutAnalysis& first = window.GetAnalysis().GetBoutAnalysis(0);
    // Peak power is written with 2 decimals, and per kilogram it is divided by the 75.5 kg of the
    // test, not the person's stored 76 kg.
    EXPECT_EQ(Text(grid, 0, 2).toStdString(), FloatToText(first.GetPeakPower(), ffNumber, 7, 2));
    EXPECT_EQ(Text(grid, 0, 3).toStdString(),
              FloatToText(first.GetPeakPower() / 75.5, ffNumber, 7, 2));
    // Every result column has its highest and its lowest bout.
    for (int column = 2; column < 19; ++column) {
        int highest = 0;
        int lowest = 0;
        for (int row = 0; row < 3; ++row) {
            highest += Background(grid, row, column) == kHighest;
            lowest += Background(grid, row, column) == kLowest;
        }
        // Ties can mark more than one row, so the counts are lower bounds: at least one highest
        // and at least two marked rows in all.
        EXPECT_GE(highest, 1) << column;
        EXPECT_GE(lowest + highest, 2) << column;
    }
}

// Run once more at 200 % scaling (QT_SCALE_FACTOR=2) by its own test entry;
// the screenshot's name tells the scaling.
TEST_F(BoutAnalysisWindowTest, EveryHeaderWordOfTheResultsGridIsShownWhole)
{
    // Six 30 s bouts with 6 magnets give every column long values, the hardest case for the
    // headers.
    AddBouts({5.0f, 6.0f, 7.0f, 7.5f, 8.0f, 8.5f}, 30, 6);
    TBoutAnalysisForm& window = Open();
    Child<QTabWidget>(window, "AnalysisPageControl")
        .setCurrentWidget(&Child<QWidget>(window, "AnalysisTabSheet"));
    QApplication::processEvents();

    auto& grid = Child<QTableView>(window, "ResultStringGrid");
    const QHeaderView& header = *grid.horizontalHeader();
    const QFontMetrics metrics(header.font());
    // Each header line plus the style's margin on both sides must fit its section width, and all
    // lines stacked must fit the header's height.
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int column = 0; column < header.count(); ++column) {
        const QStringList lines = grid.model()->headerData(column, Qt::Horizontal).toString().split('\n');
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line) + 2 * margin, header.sectionSize(column))
                << line.toStdString();
        EXPECT_LE(int(lines.size()) * metrics.height(), header.height()) << column;
    }
    // Every column can be seen: the grid scrolls to those beyond its width.
    EXPECT_GE(header.length(), grid.viewport()->width());
    // The device pixel ratio names the screenshot by scaling, 2.0 giving "200".
    const int percent = qRound(window.devicePixelRatioF() * 100);
    SaveScreenshot(window, "bout_results_grid_" + std::to_string(percent) + "_percent");
}

TEST_F(BoutAnalysisWindowTest, AOneBoutTestShowsItsGraphsFirstAndMarksNothing)
{
    AddBouts({7.5f}, 10);
    TBoutAnalysisForm& window = Open();

    auto& pages = Child<QTabWidget>(window, "AnalysisPageControl");
    const int summary = pages.indexOf(&Child<QWidget>(window, "SummaryTabSheet"));
    // With one bout the summary page is hidden and skipped by Ctrl+Tab, the graphs page opens
    // first, and no cell is marked since the only bout would be both highest and lowest.
    EXPECT_FALSE(pages.isTabVisible(summary));
    EXPECT_EQ(pages.currentWidget()->objectName(), "TestGraphTabSheet");
    for (int page : PagesReachedByCtrlTab(pages))
        EXPECT_NE(page, summary);
    EXPECT_TRUE(Child<QGroupBox>(window, "LegendGroupBox").isHidden());
    QAbstractItemModel& grid = GridModel(window, "ResultStringGrid");
    for (int column = 0; column < 19; ++column)
        EXPECT_EQ(Background(grid, 0, column), QColor(Qt::white));
}

TEST_F(BoutAnalysisWindowTest, TheFirstBoutsLengthChoosesTheDataGridsStep)
{
    struct Case {
        int duration;
        bool five;
        bool one;
    };
    // The first bout's length picks the step: 30 s the 5-second grid, 8 s the 1-second grid, and 4
    // s neither, which leaves the data grid empty.
    for (const Case& c : {Case{30, true, false}, Case{8, false, true}, Case{4, false, false}}) {
        SCOPED_TRACE(c.duration);
        test.SetBouts({});
        AddBouts({7.5f, 8.0f}, c.duration);
        TBoutAnalysisForm& window = Open(true, false);
        EXPECT_EQ(Child<QRadioButton>(window, "FiveSecondsItem").isChecked(), c.five);
        EXPECT_EQ(Child<QRadioButton>(window, "OneSecondItem").isChecked(), c.one);
        EXPECT_EQ(GridModel(window, "DataPer5SecStringGrid").rowCount() > 0, c.five || c.one);
    }
}

TEST_F(BoutAnalysisWindowTest, ShowsThePersonAndTheTest)
{
    AddBouts({7.5f, 8.0f}, 10);
    // The in-memory person is changed after it was stored and before Open, so the window shows
    // 70999 as 70.0.
    person->SetWeight(70999);
    // Start foot 1 is shown as "Right" and saddle position 42 as stored.
    StoreSettings(42, 1);
    TBoutAnalysisForm& window = Open();

    EXPECT_EQ(window.windowTitle(),
              QString::fromUtf8("Korvel Anaerobic Test Analysis - J\u00fcrgen Meyer 4.7.2013 14:05:00"));
    EXPECT_EQ(EditText(window, "FirstNameEdit"), QString::fromUtf8("J\u00fcrgen"));
    EXPECT_EQ(EditText(window, "GroupNameEdit"), "Sprint Team");
    EXPECT_EQ(EditText(window, "DayEdit"), "1");
    EXPECT_EQ(EditText(window, "MonthEdit"), "1");
    EXPECT_EQ(EditText(window, "YearEdit"), "1990");
    EXPECT_TRUE(Child<QRadioButton>(window, "MaleItem").isChecked());
    EXPECT_EQ(EditText(window, "WeightEdit"), "70.0");
    EXPECT_EQ(EditText(window, "HeightEdit"), "180");
    EXPECT_EQ(EditText(window, "ProtocolEdit"), "RSA 6x30");
    EXPECT_EQ(EditText(window, "TestDateTimeEdit"), "4.7.2013 14:05:00");
    EXPECT_EQ(EditText(window, "WeightInTestEdit"), "75.5");
    EXPECT_EQ(EditText(window, "SaddlePositionEdit"), "42");
    EXPECT_EQ(EditText(window, "StartFootEdit"), "Right");
    EXPECT_FALSE(Child<QLineEdit>(window, "StartFootEdit").isHidden());
    EXPECT_EQ(EditText(window, "DurationEdit"), "10");
    EXPECT_EQ(EditText(window, "SupervisorEdit"), "Dr. Smith");
    EXPECT_EQ(Child<QPlainTextEdit>(window, "AdditionalInfoMemo").toPlainText(), "Warm-up 10 min");
    EXPECT_EQ(Child<QLabel>(window, "WeightLabel").text(), "Weight [kg]:");
    EXPECT_TRUE(Child<QLineEdit>(window, "WdecEdit").isReadOnly());
}

// A name longer than its field is told by its first letters, and read
// whole in the field's tooltip; a name that fits needs no tooltip. The
// names are as long as the database holds, in the widest letter.
TEST_F(BoutAnalysisWindowTest, ALongNameShowsItsStartAndWholeInItsTooltip)
{
    AddBouts({7.5f, 8.0f}, 10);
    // The names are 50 characters each except the last name's 75: "Anna-" plus 45, "Berg-" plus
    // 70, "Sprint Team " plus 38, "RSA " and "Dr. " plus 46.
    person->SetFirstName("Anna-" + std::string(45, 'W'));
    person->SetLastName("Berg-" + std::string(70, 'W'));
    person->GetGroup()->SetName("Sprint Team " + std::string(38, 'W'));
    protocol.SetName("RSA " + std::string(46, 'W'));
    test.SetSupervisor("Dr. " + std::string(46, 'W'));
    TBoutAnalysisForm& window = Open();
    auto& pages = Child<QTabWidget>(window, "AnalysisPageControl");
    // The last page is made current and events processed so the general fields are laid out before
    // their widths are read.
    pages.setCurrentIndex(pages.count() - 1);
    QApplication::processEvents();
    SaveScreenshot(window, "bout-window-general-long-names");

    for (const char* name : {"FirstNameEdit", "LastNameEdit", "GroupNameEdit", "ProtocolEdit", "SupervisorEdit"}) {
        SCOPED_TRACE(name);
        const auto& edit = Child<QLineEdit>(window, name);
        // This assert makes sure each field really is too narrow, so the tooltip check tests a cut
        // name.
        ASSERT_GT(edit.fontMetrics().horizontalAdvance(edit.text()), edit.width()) << "too narrow for the name";
        EXPECT_EQ(HowCutTextShows(edit), "start + tooltip");
    }
    person->SetFirstName("Eva");
    // A new window opened after the change reads the short name and sets no tooltip.
    EXPECT_TRUE(Child<QLineEdit>(Open(), "FirstNameEdit").toolTip().isEmpty());
}

TEST_F(BoutAnalysisWindowTest, ImperialUnitsWithoutTestSettings)
{
    AddBouts({7.5f, 8.0f}, 10);
    person->SetHeight(175);
    // Without a protocol the window shows "Anaerobic", and without stored settings the saddle and
    // start foot fields and their labels are hidden.
    test.SetProtocol(nullptr);
    TBoutAnalysisForm& window = Open(false);

    // 175 cm is 68.9 inches, shown rounded as 5 feet 9 inches.
    EXPECT_EQ(EditText(window, "HeightEdit"), "5' 9\"");
    EXPECT_EQ(Child<QLabel>(window, "WeightLabel").text(), "Weight [lb]:");
    EXPECT_EQ(Child<QLabel>(window, "WeightInTestLabel").text(), "Weight in Test [lb]:");
    EXPECT_EQ(EditText(window, "WeightEdit"), "167.4"); // 76 kg
    EXPECT_EQ(EditText(window, "ProtocolEdit"), "Anaerobic");
    for (const char* hidden : {"Label24", "SaddlePositionEdit", "Label25", "StartFootEdit"})
        EXPECT_TRUE(Child<QWidget>(window, hidden).isHidden()) << hidden;
    QAbstractItemModel& data = GridModel(window, "DataPer5SecStringGrid");
    // The per-five-second grid follows the imperial choice with watts per pound.
    EXPECT_EQ(data.headerData(2, Qt::Horizontal).toString(), "W/lb");
    // The results grid stays per kilogram.
    QAbstractItemModel& grid = GridModel(window, "ResultStringGrid");
    EXPECT_EQ(grid.headerData(3, Qt::Horizontal).toString(), "Peak\nPower\n[W/kg]");
    EXPECT_EQ(Text(grid, 0, 3).toStdString(),
              FloatToText(window.GetAnalysis().GetBoutAnalysis(0).GetPeakPower() / 75.5, ffNumber, 7, 2));
}

TEST_F(BoutAnalysisWindowTest, SamplingVariableShowsDefaultForTheStandardFlywheel)
{
    AddBouts({7.5f, 8.0f}, 10);
    // Both 2692 and 1 show "Default", while 449 shows as 0.0449; each is read by a fresh window.
    for (auto [magnets, shown] : {std::pair{2692, "Default"}, {1, "Default"}, {449, "0.0449"}}) {
        test.SetSamplingMagnets(magnets);
        EXPECT_EQ(EditText(Open(true, false), "SamplingEdit"), shown) << magnets;
    }
}

TEST_F(BoutAnalysisWindowTest, AFailedBoutKeepsItsRowAndTheWindowGoesOn)
{
    // The failed bout sits between two good ones, so the test checks it neither shifts nor marks
    // its neighbours.
    AddBouts({7.5f}, 10);
    AddFailedBout(8.0f, 10);
    AddBouts({8.5f}, 10);
    TBoutAnalysisForm& window = Open();

    QAbstractItemModel& grid = GridModel(window, "ResultStringGrid");
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(Text(grid, 1, 0), "2");
    EXPECT_EQ(Text(grid, 1, 1), "8.0");
    for (int column = 2; column < 19; ++column) {
        EXPECT_EQ(Text(grid, 1, column), "-") << column;
        EXPECT_EQ(Background(grid, 1, column), QColor(Qt::white));
        EXPECT_NE(Text(grid, 2, column), "-") << column;
    }
    // The summary has points only for the two bouts that were analysed.
    EXPECT_EQ(Series(window, "PPSeries").data()->size(), 2);
    auto& view = Child<QTableView>(window, "ResultStringGrid");
    // Selecting the failed row leaves the data grid empty yet ready, and no error is shown to the
    // user.
    view.setCurrentIndex(grid.index(1, 0));
    EXPECT_EQ(GridModel(window, "DataPer5SecStringGrid").rowCount(), 0);
    EXPECT_TRUE(window.IsDataGridReady());
    EXPECT_TRUE(notes.Texts().empty());
}

TEST_F(BoutAnalysisWindowTest, ATestWithoutBoutsOpensEmpty)
{
    TBoutAnalysisForm& window = Open();

    EXPECT_EQ(EditText(window, "DurationEdit"), "0");
    EXPECT_FALSE(Child<QRadioButton>(window, "FiveSecondsItem").isChecked());
    EXPECT_FALSE(Child<QRadioButton>(window, "OneSecondItem").isChecked());
    EXPECT_EQ(GridModel(window, "ResultStringGrid").rowCount(), 0);
    EXPECT_EQ(Child<QComboBox>(window, "GraphComboBox").count(), 1);
    ClipboardRecorder clipboard;
    ScriptedExportDialogs dialogs;
    dialogs.destination = ExportDestination{ExportDestination::kClipboard, {}};
    window.SetExportTargets(clipboard, dialogs);
    window.Export();
    // Even with no bouts the export writes something, with exactly one line break.
    EXPECT_EQ(std::count(clipboard.Text().begin(), clipboard.Text().end(), '\n'), 1);
}

TEST_F(BoutAnalysisWindowTest, ExportsItsOwnTextsAfterTheDataManagerReloaded)
{
    // The window opens on the manager's cached test, which a reload frees.
    AddBouts({7.5f, 8.0f}, 10);
    CQelTest* stored = manager->AddTest(test);
    ASSERT_NE(stored, nullptr);
    // The bouts are loaded into the stored test before the window opens, and the window is
    // activated so the host's commands reach it.
    manager->LoadBouts(*stored);
    auto* window = new TBoutAnalysisForm(*stored, true, *manager);
    window->LendCommandsTo(&host);
    window->ShowBelow(nullptr);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activate);
    // After Reload, both print and export must work from what the window holds itself.
    manager->Reload();

    host.printHandler();
    ClipboardRecorder clipboard;
    ScriptedExportDialogs dialogs;
    dialogs.destination = ExportDestination{ExportDestination::kClipboard, {}};
    // The main window's Export reaches the targets the window was given.
    window->SetExportTargets(clipboard, dialogs);
    host.exportHandler();

    EXPECT_EQ(clipboard.Clears(), 1);
    // Two bouts give three line breaks, one more than the bout count, as one was written for no
    // bouts.
    EXPECT_EQ(std::count(clipboard.Text().begin(), clipboard.Text().end(), '\n'), 3);
    EXPECT_EQ(dialogs.offeredName, "RSA 6x30 - J\u00fcrgen Meyer - 4.7.2013");
    EXPECT_TRUE(dialogs.offeredExtended);
    EXPECT_TRUE(dialogs.offeredRaw);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    host.exportHandler(); // the closed window's handler does nothing
    EXPECT_FALSE(host.exportEnabled);
}

// The window stays open on Jürgen Meyer's test while another running copy
// removes him and adds Gus Hall, who takes his ID, with settings of his own.
// The export writes none of Gus's settings on Jürgen's rows: the two cells
// stay empty, as for a person without settings.
TEST_F(BoutAnalysisWindowTest, AnExportAfterAnotherCopyGaveThePersonsIDToAnotherLeavesTheSettingsCellsEmpty)
{
    AddBouts({7.5f, 8.0f}, 10);
    StoreSettings(42, 0);
    TBoutAnalysisForm& window = Open();
    {
        // A second manager on the same file plays the other running copy; it ends with the block,
        // before the export.
        auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
        ASSERT_TRUE(database->Open(file.PathText()));
        CQelBDataManager other(std::move(database));
        CQelGroup& team = other.GetGroups().front();
        ASSERT_TRUE(other.RemovePerson(team.GetPersons().front()));
        CQelPerson gus(&team);
        gus.SetFirstName("Gus");
        gus.SetLastName("Hall");
        const CQelPerson* stored = other.AddPerson(gus);
        ASSERT_NE(stored, nullptr);
        // These asserts make sure the ID really is reused and the creation time differs, the case
        // the export must tell apart.
        ASSERT_EQ(stored->GetID(), person->GetID());
        ASSERT_NE(stored->GetCreated(), person->GetCreated());
        CQelTestSettings his(const_cast<CQelPerson*>(stored));
        his.SetSeatHeight(77);
        his.SetStartFoot(1);
        ASSERT_TRUE(other.AddTestSettings(his));
    }

    ClipboardRecorder clipboard;
    ScriptedExportDialogs dialogs;
    dialogs.destination = ExportDestination{ExportDestination::kClipboard, {}};
    window.SetExportTargets(clipboard, dialogs);
    window.Export();

    for (std::size_t line : {1u, 2u}) {
        const std::vector<std::string> cells = TabCells(clipboard.Text(), line);
        ASSERT_GT(cells.size(), 9u) << line;
        EXPECT_EQ(cells[0], "J\u00fcrgen Meyer");
        EXPECT_EQ(cells[8], "") << line;
        EXPECT_EQ(cells[9], "") << line;
    }
    EXPECT_TRUE(notes.Texts().empty());
}

// The export reads the person's test settings when it runs. A read that
// fails (another program holds the file locked beyond the busy limit) is
// not "no settings": the user is told why, once, and nothing is exported.
TEST_F(BoutAnalysisWindowTest, AnExportWhoseSettingsCannotBeReadSaysWhyAndExportsNothing)
{
    AddBouts({7.5f}, 10);
    StoreSettings(42, 0);
    TBoutAnalysisForm& window = Open();
    // A retry limit of 20 makes the settings read under the exclusive lock fail rather than wait.
    dynamic_cast<CQelDatabase_SQLite&>(*manager->GetDatabase()).SetBusyRetryLimit(20);
    ClipboardRecorder clipboard;
    ScriptedExportDialogs dialogs;
    dialogs.destination = ExportDestination{ExportDestination::kClipboard, {}};
    window.SetExportTargets(clipboard, dialogs);

    // The lock is held only around Export; COMMIT releases it so the fixture's teardown can use
    // the file.
    file.Exec("BEGIN EXCLUSIVE");
    window.Export();
    file.Exec("COMMIT");

    // Exactly one notification is shown, and neither the clipboard nor the dialog is touched.
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{"database is locked"});
    EXPECT_EQ(clipboard.Clears(), 0);
    EXPECT_EQ(clipboard.Text(), "");
    EXPECT_EQ(dialogs.offeredName, "");
}

TEST_F(BoutAnalysisWindowTest, ScreenshotsOfEveryPage)
{
    AddBouts({5.0f, 6.0f, 7.0f, 7.5f, 8.0f, 8.5f}, 30, 6);
    StoreSettings(42, 0);
    TBoutAnalysisForm& window = Open();
    auto& pages = Child<QTabWidget>(window, "AnalysisPageControl");
    // The names follow the page order of the tab widget.
    const char* names[] = {"bout_window_summary", "bout_window_graphs", "bout_window_results",
                           "bout_window_general"};
    for (int page = 0; page < pages.count(); ++page) {
        pages.setCurrentIndex(page);
        // Processing events after switching draws the page before its screenshot is taken.
        QApplication::processEvents();
        SaveScreenshot(window, names[page]);
    }
}
