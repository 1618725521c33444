#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QAbstractItemModel>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QPrinter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CQelBDataManager.h"
#include "CQelBout.h"
#include "CQelDatabase_SQLite.h"
#include "ErgometerSimulator.h"
#include "MainWindowFixture.h"
#include "Settings.h"
#include "ModalDriver.h"
#include "OldDatabaseFolder.h"
#include "QELDBTreeView.h"
#include "QtSystemFactory.h"
#include "QtWait.h"
#include "ReportPrinter.h"
#include "SqliteStatement.h"
#include "TDBConvertForm.h"
#include "TDataLoggerForm.h"
#include "TMainBrowserForm.h"
#include "TProtocolSelectionForm.h"
#include "TWingateTestForm.h"
#include "TSelectCompareForm.h"
#include "TempDir.h"

namespace {

using namespace std::chrono_literals;

class MainWindowConnectionsTest : public MainWindowFixture {
protected:
    // Activates the result window, so that it lends the main window its
    // Print, and prints through the main window's Print into a PDF file;
    // the size of the file, 0 for none.
    std::uintmax_t PrintThroughTheMainWindow(QWidget& window)
    {
        QApplication::setActiveWindow(&window);
        if (!ProcessEventsUntil([&] { return form_->findChild<QAction*>("PrintItem")->isEnabled(); })) {
            ADD_FAILURE() << "Print stays off";
            return 0;
        }
        TempDir printed;
        QPrinter& printer = ReportPrinter::Current();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((printed / "report.pdf").string()));
        Run("PrintToolButton");
        printer.setOutputFormat(QPrinter::NativeFormat);
        return std::filesystem::exists(printed / "report.pdf") ? std::filesystem::file_size(printed / "report.pdf") : 0;
    }
};

TEST_F(MainWindowConnectionsTest, StartUpOpensTheSettingsTheImportAndTheLoggerWhenItShould)
{
    // A first start: no settings.ini.
    EXPECT_EQ(StartOn(nullptr), std::vector<std::string>{"TProgramSettingsForm"});
    EXPECT_TRUE(VisibleWindows("TDataLoggerForm").empty());

    // An older database beside ours, not imported yet: the offer, then the import dialog.
    std::filesystem::create_directories(dataHome_.Path() / "QelDB20");
    notifications_.ScriptAnswers({Answer::Yes});
    EXPECT_EQ(StartOn("[General]\r\nWelcoming Screen=0\r\n[Settings]\r\nParadoxImported=0\r\n"),
              std::vector<std::string>{"TDBConvertForm"});
    ASSERT_EQ(notifications_.Questions().size(), 1u);
    EXPECT_EQ(notifications_.Questions()[0].text, "Would you like to import an older database?");
    EXPECT_EQ(notifications_.Questions()[0].defaultAnswer, Answer::Yes);

    // Data logging on: the logger comes up beside the main window and gets the lines.
    notifications_.Clear();
    EXPECT_TRUE(StartOn("[General]\r\nWelcoming Screen=0\r\n[Settings]\r\nParadoxImported=1\r\nDataLogging=1\r\n")
                    .empty());
    EXPECT_TRUE(notifications_.Questions().empty());
    const std::vector<QWidget*> loggers = VisibleWindows("TDataLoggerForm");
    ASSERT_EQ(loggers.size(), 1u);
    EXPECT_EQ(loggers[0]->parent(), nullptr);
    auto& logger = static_cast<TDataLoggerForm&>(*loggers[0]);
    form_->AddDataLogLine("128\t1");
    EXPECT_EQ(logger.LogText(), "128\t1\r\n");
    form_->ClearDataLog();
    EXPECT_EQ(logger.LogText(), "");
    form_.reset();
    EXPECT_TRUE(VisibleWindows("TDataLoggerForm").empty()) << "the logger goes with the program";
}

// Every menu item and tool button, on the selection that enables it, opens
// its own window.
TEST_F(MainWindowConnectionsTest, EveryCommandOpensItsWindow)
{
    StartOn(kPlainStart);
    AddPersonWithTest();
    const struct {
        const char* control;
        const char* selection;
        const char* opens;
    } modal[] = {
        {"AddGroupToolButton", "", "TEditGroupForm"},
        {"EditGroupToolButton", "Sprinters", "TEditGroupForm"},
        {"AddPersonToolButton", "Sprinters", "TEditPersonForm"},
        {"EditPersonToolButton", "Sprinters/Berg Anna", "TEditPersonForm"},
        {"CompareToolButton", "Sprinters/Berg Anna", "TSelectCompareForm"},
        {"TestToolButton", "Sprinters/Berg Anna", "TProtocolSelectionForm"},
        {"WingateTestMenuItme", "Sprinters/Berg Anna", "TProtocolSelectionForm"},
        {"ChangeDatabase1", "", "QFileDialog"},
        {"Synchronize1", "", "TSyncForm"},
        {"ImportOldParadoxDatabase1", "", "TDBConvertForm"},
        {"PrintSetupMenuItme", "", "QPrintDialog"},
        {"SettingsMenuItem", "", "TProgramSettingsForm"},
        {"QuickCheck1", "", "TQuickCheckForm"},
        {"DatabaseInformationMenuItem", "", "TDatabaseInformationForm"},
        {"AboutMenuItem", "", "TAboutBoxForm"},
    };
    for (const auto& command : modal) {
        SCOPED_TRACE(command.control);
        Select(command.selection);
        EXPECT_EQ(ModalOf(command.control), command.opens);
    }

    const struct {
        const char* control;
        const char* selection;
        std::string message;
    } told[] = {
        {"RemoveToolButton", "Sprinters/Berg Anna", "Remove test?"},
        {"ContentsMenuItem", "", "QVXManual.pdf not found!"},
    };
    for (const auto& command : told) {
        SCOPED_TRACE(command.control);
        Select(command.selection);
        notifications_.Clear();
        Run(command.control);
        ASSERT_FALSE(notifications_.Texts().empty());
        EXPECT_EQ(notifications_.Texts().back(), command.message);
    }
    CQelBDataManager& manager = CQelBDataManager::Instance();
    ASSERT_EQ(manager.GetGroups().size(), 1u);
    ASSERT_EQ(manager.GetGroups().front().GetPersons().size(), 1u);
    EXPECT_EQ(manager.GetTests(manager.GetGroups().front().GetPersons().front()).size(), 1u)
        << "Remove defaults to No";

    form_->show();
    Run("ExitMenuItem");
    EXPECT_FALSE(form_->isVisible());
}

// The main window's tool buttons follow the browser's view and the row
// selected in its list, there and back.
TEST_F(MainWindowConnectionsTest, ToolButtonsFollowTheBrowsersSelection)
{
    StartOn(kPlainStart);
    AddPersonWithTest();
    const char* const buttons[] = {"AddGroupToolButton",   "EditGroupToolButton", "AddPersonToolButton",
                                   "EditPersonToolButton", "RemoveToolButton",    "AnalyseToolButton",
                                   "CompareToolButton"};
    const struct {
        const char* selection;
        std::vector<std::string> enabled;
    } cases[] = {
        {"", {"AddGroupToolButton"}},
        {"Sprinters", {"EditGroupToolButton", "AddPersonToolButton", "CompareToolButton"}},
        // With the person's test selected in the list.
        {"Sprinters/Berg Anna", {"EditPersonToolButton", "RemoveToolButton", "AnalyseToolButton", "CompareToolButton"}},
        {"", {"AddGroupToolButton"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        Select(c.selection);
        std::vector<std::string> enabled;
        for (const char* name : buttons) {
            if (form_->findChild<QToolButton*>(name)->isEnabled())
                enabled.emplace_back(name);
        }
        EXPECT_EQ(enabled, c.enabled);
    }
}

// Synchronize runs its dialog with the change poll off, and reloads the
// records when the databases were synchronised.
TEST_F(MainWindowConnectionsTest, SynchronizeStopsThePollAndReloadsWhenDone)
{
    StartOn(kPlainStart);
    AddPersonWithTest();
    Select("Sprinters/Berg Anna");
    CQelBDataManager& manager = CQelBDataManager::Instance();
    Browser().Container().Add(manager.GetTests(manager.GetGroups().front().GetPersons().front()).front());
    auto& poll = *form_->findChild<QTimer*>("TriggerTimer");
    bool pollWhileRunning = true;
    WhenModalIs<QDialog>([&](QDialog& sync) {
        pollWhileRunning = poll.isActive();
        sync.accept();
    });
    Run("Synchronize1");
    EXPECT_FALSE(pollWhileRunning);
    EXPECT_TRUE(poll.isActive());
    EXPECT_EQ(Browser().Container().Size(), 0u);
    ASSERT_NE(form_->SelectedPerson(), nullptr) << "the reload keeps the selection";
    EXPECT_EQ(form_->SelectedPerson()->GetLastName(), "Berg");
}

// Analyse opens the bout analysis window, which lends the main window its
// Print and Export while it is active and takes them back when it closes.
TEST_F(MainWindowConnectionsTest, AnalyseOpensTheResultWindowThatPrintAndExportReach)
{
    StartOn(kPlainStart);
    AddPersonWithTest();
    form_->show();
    Select("Sprinters/Berg Anna");
    Run("AnalyseToolButton");
    const std::vector<QWidget*> windows = VisibleWindows("TBoutAnalysisForm");
    ASSERT_EQ(windows.size(), 1u);
    QWidget& window = *windows[0];
    EXPECT_GT(PrintThroughTheMainWindow(window), 0u);
    EXPECT_EQ(ModalOf("ExportItem"), "TExportForm");

    window.close();
    ProcessEventsFor(10ms);
    for (const char* name : {"PrintItem", "ExportItem"})
        EXPECT_FALSE(form_->findChild<QAction*>(name)->isEnabled()) << name;
}

// The import reloads the records when it starts and may roll back what it
// cached; the browser lets go of them meanwhile and is built anew afterwards,
// with the selection kept and the imported group in it.
TEST_F(MainWindowConnectionsTest, TheBrowserHoldsNoRecordsWhileTheImportRuns)
{
    StartOn(kPlainStart);
    AddPersonWithTest();
    form_->show();
    Select("Sprinters/Berg Anna");
    const std::filesystem::path old = dataHome_.Path() / "QelDB20";
    std::filesystem::create_directories(old);
    WriteOldGroups(old, {{1, "Runners", "Carl", "Dahl"}});
    WriteOldPersons(old, {{10, 1, "Eva", "Eklund", "F", 31000, 61500, 168}});

    int samples = 0;
    int rowsShown = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* top : VisibleWindows("TDBConvertForm")) {
            if (top->findChild<QPushButton*>("ConvertButton")->isEnabled())
                continue;
            ++samples;
            QELDBTreeView* tree = Browser().Tree();
            rowsShown = std::max({rowsShown, tree != nullptr ? tree->Nodes().rowCount() : 0,
                                  Browser().List()->model()->rowCount()});
        }
    });
    watch.start(0);
    WhenModalIs<TDBConvertForm>([](TDBConvertForm& dialog) {
        dialog.findChild<QPushButton*>("ConvertButton")->click();
    });
    Run("ImportOldParadoxDatabase1");
    watch.stop();

    EXPECT_GT(samples, 0);
    EXPECT_EQ(rowsShown, 0);
    EXPECT_TRUE(notifications_.Texts().empty());
    ASSERT_NE(Browser().Tree(), nullptr);
    EXPECT_EQ(Browser().Tree()->currentIndex().data().toString(), "Berg Anna");
    Select("Runners/Eklund Eva");
}


// Another program left dates in the file that lie outside every calendar:
// a test's Created in milliseconds since 1970 and a birth date beyond any
// year. Where such a date stands the windows say "Invalid date", and the
// rest stays usable: the test is listed, analysed, printed and exported,
// the person's other test is compared, the person can be edited, and a
// synchronisation target holding the test opens instead of ending the
// program.
TEST_F(MainWindowConnectionsTest, DatesOutsideTheCalendarShowAsInvalidAndLeaveTheRestUsable)
{
    StartOn(kPlainStart);
    AddPersonWithTest();
    CQelBDataManager& manager = CQelBDataManager::Instance();
    {
        CQelTest sound = manager.GetTests(manager.GetGroups().front().GetPersons().front()).front();
        manager.LoadBouts(sound);
        sound.SetCreated(45010.0);
        ASSERT_NE(manager.AddTest(sound), nullptr);
    }
    sqlite3_exec(manager.GetDatabase()->GetHandle(),
                 "UPDATE KorvelQVXTests SET Created = 1734000000000 WHERE Created = 45002; "
                 "UPDATE Persons SET DateOfBirth = 1e300",
                 nullptr, nullptr, nullptr);
    const std::filesystem::path target = dataHome_.Path() / "target.s3db";
    std::filesystem::copy_file(WorkingPath(), target);
    form_->ReloadKeepingSelection();
    form_->show();

    Select("Sprinters/Berg Anna");
    const QAbstractItemModel& list = *Browser().List()->model();
    const QModelIndex tests = list.index(0, 0);
    ASSERT_EQ(list.rowCount(tests), 2);
    EXPECT_EQ(list.index(0, 0, tests).data().toString(), "Invalid date"); // newest first

    Run("AnalyseToolButton");
    const std::vector<QWidget*> windows = VisibleWindows("TBoutAnalysisForm");
    ASSERT_EQ(windows.size(), 1u);
    QWidget& window = *windows[0];
    EXPECT_EQ(window.findChild<QLineEdit*>("TestDateTimeEdit")->text(), "Invalid date");
    EXPECT_EQ(window.findChild<QLineEdit*>("YearEdit")->text(), "Invalid date");
    EXPECT_FALSE(window.findChild<QLineEdit*>("WdecEdit")->text().isEmpty()) << "the summary";
    EXPECT_EQ(window.findChild<QTableView*>("ResultStringGrid")->model()->rowCount(), 2) << "both bouts";
    auto& pages = *window.findChild<QTabWidget*>("AnalysisPageControl");
    pages.setCurrentIndex(pages.count() - 1);
    SaveScreenshot(window, "bout-analysis-dates-outside-the-calendar");
    pages.setCurrentIndex(0);
    EXPECT_GT(PrintThroughTheMainWindow(window), 0u);
    EXPECT_EQ(ModalOf("ExportItem"), "TExportForm");
    window.close();
    EXPECT_TRUE(notifications_.Texts().empty()) << notifications_.Texts().front();

    WhenModalIs<TSelectCompareForm>([](TSelectCompareForm& options) { options.done(1); });
    Run("CompareToolButton");
    const std::vector<QWidget*> comparisons = VisibleWindows("TBoutComparisonForm");
    ASSERT_EQ(comparisons.size(), 1u);
    EXPECT_EQ(comparisons[0]->findChild<QTableView*>("CompDataStringGrid")->model()->rowCount(), 1)
        << "the sound test";
    comparisons[0]->close();

    EXPECT_EQ(ModalOf("EditPersonToolButton"), "TEditPersonForm");

    Settings::Instance().SetRecentDatabases({target.string()});
    Settings::Instance().SyncSelection = 0;
    std::vector<std::string> listed;
    WhenModalIs<QDialog>([&listed](QDialog& sync) {
        const QAbstractItemModel& tree = *sync.findChild<QTreeView*>("DBTreeView")->model();
        const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int row = 0; row < tree.rowCount(parent); ++row) {
                listed.push_back(tree.index(row, 0, parent).data().toString().toStdString());
                walk(tree.index(row, 0, parent));
            }
        };
        walk(QModelIndex());
        sync.reject();
    });
    Run("Synchronize1");
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Invalid date"), listed.end());
    EXPECT_TRUE(notifications_.Texts().empty()) << notifications_.Texts().front();
}

// Run Test while another program holds the file locked beyond the busy
// limit: Anna's test settings cannot be read. The user is told why, once,
// and no start dialog opens on defaults in their place, whose Continue
// would write them over her stored settings.
TEST_F(MainWindowConnectionsTest, RunTestOnSettingsThatCannotBeReadSaysWhyAndOpensNoStartDialog)
{
    StartOn(kPlainStart);
    AddPersonWithTest();
    CQelBDataManager& manager = CQelBDataManager::Instance();
    CQelTestSettings settings(&manager.GetGroups().front().GetPersons().front());
    settings.SetSeatHeight(42);
    settings.SetStartFoot(0);
    ASSERT_TRUE(manager.AddTestSettings(settings));
    form_->show();
    Select("Sprinters/Berg Anna");
    dynamic_cast<CQelDatabase_SQLite&>(*manager.GetDatabase()).SetBusyRetryLimit(20);
    CQelDatabase_SQLite otherProgram("Other Program");
    ASSERT_TRUE(otherProgram.Open(WorkingPath().string()));
    notifications_.Clear();

    ASSERT_EQ(sqlite3_exec(otherProgram.GetHandle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        ModalCloser closer;
        Run("TestToolButton");
        EXPECT_TRUE(closer.seen.empty()) << closer.seen.front();
    }
    ASSERT_EQ(sqlite3_exec(otherProgram.GetHandle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_EQ(notifications_.Texts(), std::vector<std::string>{"database is locked"});
    SqliteStatement stored(otherProgram.GetHandle(),
                           "SELECT SeatHeight || ' ' || StartFoot FROM KorvelQVXTestSettings");
    ASSERT_TRUE(stored.NextRow());
    EXPECT_EQ(stored.ColumnUtf8(0), "42 0");
}

// Another running copy removes Anna Berg, and her test with her, while
// this copy runs a test with her; the test window stores the test just
// ridden under her stored again (a new ID). The browser then shows the file
// as it is: the test just ridden, not the one the other copy removed, and
// Analyse opens the test just ridden.
TEST_F(MainWindowConnectionsTest, AfterATestStoredUnderAPersonStoredAgainTheListShowsTheFileAsItIs)
{
    StartOn(kPlainStart);
    AddPersonWithTest();
    CQelBDataManager& manager = CQelBDataManager::Instance();
    CQelProtocol sprint;
    sprint.SetName("One sprint");
    sprint.SetBrakeWeights({7.5});
    sprint.SetWorkTime(30);
    ASSERT_NE(manager.AddProtocol(sprint), nullptr);
    // A person after her, so that she is stored again under another ID.
    CQelPerson carl(&manager.GetGroups().front());
    carl.SetFirstName("Carl");
    carl.SetLastName("Dahl");
    ASSERT_NE(manager.AddPerson(carl), nullptr);
    form_->ReloadKeepingSelection();
    form_->show();
    Select("Sprinters/Berg Anna");
    CQelPerson* anna = form_->SelectedPerson();
    ASSERT_NE(anna, nullptr);
    const std::int32_t formerID = anna->GetID();

    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    ASSERT_TRUE(database->Open(WorkingPath().string()));
    CQelBDataManager otherCopy(std::move(database));
    ErgometerSimulator::PinAbsentPorts(program_.Path(), 9);
    ErgometerSimulator ergometer(program_.Path(), 1);
    QtSystemFactory factory;
    SystemFactory::SetInstance(&factory);
    WhenModalIs<TProtocolSelectionForm>([&](TProtocolSelectionForm& dialog) {
        auto& protocols = *dialog.findChild<QTreeView*>("ProtocolListView");
        const QModelIndexList rows = protocols.model()->match(protocols.model()->index(0, 0), Qt::DisplayRole,
                                                              "One sprint", 1, Qt::MatchExactly);
        ASSERT_FALSE(rows.isEmpty());
        protocols.setCurrentIndex(rows.first());
        // The test window: the other copy removes Anna while her bout is
        // ridden, and the test is stored as the window stores it.
        WhenModalIs<TWingateTestForm>([&](TWingateTestForm& testWindow) {
            CQelGroup& otherSprinters = otherCopy.GetGroups().front();
            for (CQelPerson& person : otherSprinters.GetPersons()) {
                if (person.GetLastName() == "Berg") {
                    ASSERT_TRUE(otherCopy.RemovePerson(person));
                    break;
                }
            }
            CQelTest ridden(anna);
            ridden.SetCreated(45003.5);
            ridden.SetTestDuration(30);
            ridden.SetPersonWeight(75000);
            ridden.SetSamplingMagnets(2692);
            CQelBout bout;
            bout.SetBrakeWeight(7.5);
            bout.SetDuration(30);
            bout.SetCreated(45003.5);
            bout.SetFlyWheelLog(PulseLogGenerator::Test(SprintSetup{8}, {BoutPlan{}}).front().StoredLog);
            ridden.AddBout(bout);
            EXPECT_NE(manager.AddTest(ridden), nullptr);
            testWindow.reject();
        });
        dialog.findChild<QPushButton*>("ContinueBitBtn")->click();
    });
    Run("TestToolButton");
    SystemFactory::SetInstance(nullptr);
    ASSERT_EQ(notifications_.Texts().size(), 1u);
    EXPECT_NE(notifications_.Texts().front().find("'Anna Berg' has been stored again"), std::string::npos);
    std::int32_t storedAgainID = -1;
    otherCopy.SetDatabase(*otherCopy.GetDatabase());
    for (const CQelPerson& person : otherCopy.GetGroups().front().GetPersons()) {
        if (person.GetLastName() == "Berg")
            storedAgainID = person.GetID();
    }
    ASSERT_NE(storedAgainID, formerID);

    ASSERT_NE(form_->SelectedPerson(), nullptr);
    EXPECT_EQ(form_->SelectedPerson()->GetID(), storedAgainID);
    const QAbstractItemModel& list = *Browser().List()->model();
    const QModelIndex tests = list.index(0, 0);
    ASSERT_EQ(list.rowCount(tests), 1);
    EXPECT_TRUE(list.index(0, 0, tests).data().toString().startsWith("18.03.2023  12:00"))
        << list.index(0, 0, tests).data().toString().toStdString();

    Browser().List()->selectionModel()->select(list.index(0, 0, tests),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Run("AnalyseToolButton");
    const std::vector<QWidget*> windows = VisibleWindows("TBoutAnalysisForm");
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(windows[0]->findChild<QLineEdit*>("TestDateTimeEdit")->text().startsWith("18.3.2023 12:00"));
    EXPECT_EQ(windows[0]->findChild<QTableView*>("ResultStringGrid")->model()->rowCount(), 1);
    windows[0]->close();
}

} // namespace
