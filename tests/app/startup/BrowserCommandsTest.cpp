/*
 * Drives the main browser window through its commands: popup menus for each kind of row,
 * analysing, double clicks, removing tests, the test container, assigning and merging into
 * protocols, exporting, comparing and changing the database file. Each test fills the file through
 * the fixture's manager, builds the browser with MakeBrowser, selects nodes and rows, then
 * triggers menu items or calls commands directly. The browser's analysis and comparison signals
 * are caught by lambdas that record what a window would get, so no real windows open. Answers to
 * questions are scripted on notes before each command that asks. Some tests open a second manager
 * on the same file to act as another running copy that deletes tests behind the browser's back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <optional>
#include <ostream>

#include "Analysis.h"
#include "BrowserFixture.h"
#include "CQelBout.h"
#include "CQelDatabase_SQLite.h"
#include "ExportDialogs.h"
#include "MainFormWindows.h"
#include "PulseLogGenerator.h"
#include "QtWait.h"
#include "Settings.h"
#include "SqliteTransaction.h"
#include "TempDir.h"
#include "TestPersonFile.h"

namespace {

// Answers Export All's save dialog with a file in a temporary folder.
class SaveDialogs final : public ExportDialogs {
public:
    // Offers no destination at all; the tests here only drive the plain save-file dialog.
    std::optional<ExportDestination> ChooseDestination(const std::string&, bool, bool) override { return {}; }
    // Records the proposed default name so a test can check it, and always answers with export.xls
    // inside the temporary folder, which the tests then read back.
    std::optional<std::string> ChooseSaveFile(const std::string& defaultFileName) override
    {
        offered = defaultFileName;
        return (folder / "export.xls").string();
    }
    // Holds the exported file; tests open folder / "export.xls" after triggering Export All.
    TempDir folder;
    // The default file name the browser proposed; empty until ChooseSaveFile is called.
    std::string offered;
};

// One analysis window request, as the browser's signal carried it.
struct Opened {
    std::string window; // "bouts" or "single"
    // The manager's own test object, compared by pointer with what AddSingleTest or AddBoutTest
    // returned.
    CQelTest* test;
    bool metric;
    // Copied inside the slot because the manager empties the test's bouts once the command
    // returns, so only this copy shows how many bouts the window received.
    CQelTest seen; // the test as the window got it, with its bouts
};

// Adds to the browser fixture a person with tests of both kinds, recorders for the browser's
// requests and helpers to read and trigger its menus.
class BrowserCommandsTest : public BrowserFixture {
protected:
    // Every test starts with the group Sprinters holding Berg Anna; the node paths passed to
    // SelectNode and the texts of expected notices depend on these names.
    void SetUp() override
    {
        group = AddGroup("Sprinters");
        anna = AddPerson(*group, "Berg", "Anna");
    }

    // Hooks the request signals to recording lambdas instead of windows and hands the browser the
    // scripted save dialogs for Export All.
    void ConnectBrowser() override
    {
        QObject::connect(browser, &TMainBrowserForm::boutAnalysisRequested, browser,
                         [this](CQelTest* test, bool metric) { opened.push_back({"bouts", test, metric, *test}); });
        QObject::connect(browser, &TMainBrowserForm::singleTestAnalysisRequested, browser,
                         [this](CQelTest* test, bool metric) { opened.push_back({"single", test, metric, *test}); });
        QObject::connect(browser, &TMainBrowserForm::compareRequested, browser,
                         [this](BrowserView view, const std::vector<CQelTest*>& tests) {
                             // Each comparison replaces the previous record, and comparedBouts is
                             // reset before it sums the bouts the tests carry at signal time, so 0
                             // means they were handed over without bouts loaded.
                             compared = tests;
                             comparedView = view;
                             comparedBouts = 0;
                             for (const CQelTest* test : tests)
                                 comparedBouts += test->GetBouts().size();
                         });
        browser->SetExportDialogs(&dialogs);
    }

    // A single test of the older kind: its own modelled log, no bouts.
    CQelTest* AddSingleTest(double created, std::uint64_t subject = 5, int duration = 30)
    {
        // One plan gives one generated bout, whose log becomes the test's own flywheel log; no
        // bout is added, as single tests have none.
        BoutPlan plan;
        plan.Duration = duration;
        CQelTest test(anna);
        test.SetCreated(created);
        test.SetTestDuration(duration);
        test.SetBrakeWeight(7500);
        test.SetPersonWeight(75000);
        test.SetSamplingMagnets(2692);
        // PulseLogGenerator::Test returns one generated bout per plan, so front() is the only one
        // here.
        test.SetFlyWheelLog(PulseLogGenerator::Test(SprintSetup{subject}, {plan}).front().StoredLog);
        // Returns the manager's pointer, which the tests compare with what the signals carry.
        return Manager().AddTest(test);
    }

    // A test of modelled bouts, or of bouts whose logs cannot be analysed.
    CQelTest* AddBoutTest(double created, int bouts, bool analysable = true)
    {
        CQelTest test(anna);
        test.SetCreated(created);
        test.SetTestDuration(30);
        test.SetPersonWeight(75000);
        test.SetSamplingMagnets(2692);
        // One plan per bout; the first has no rest before it and each later one 150. For bouts =
        // 2, plans[1].RestBefore is 150.0 and plans[0] keeps its default.
        std::vector<BoutPlan> plans(static_cast<std::size_t>(bouts));
        for (std::size_t i = 1; i < plans.size(); ++i)
            plans[i].RestBefore = 150.0;
        // With analysable false nothing is generated and generated is never indexed; every bout
        // instead gets the two-value log {5, 6}, which the export reports as a test that could not
        // be analysed.
        const std::vector<GeneratedBout> generated =
            analysable ? PulseLogGenerator::Test(SprintSetup{7}, plans) : std::vector<GeneratedBout>{};
        for (int i = 0; i < bouts; ++i) {
            CQelBout bout;
            // Execute numbers run 0 to bouts - 1 in the order the bouts are added.
            bout.SetExecuteNumber(i);
            bout.SetBrakeWeight(7.5);
            bout.SetDuration(30);
            bout.SetCreated(created);
            bout.SetFlyWheelLog(analysable ? generated[i].StoredLog : FlyWheelLog{5, 6});
            test.AddBout(bout);
        }
        return Manager().AddTest(test);
    }

    // Test rows sit under the model's first top-level item, hence the parent index(0, 0); RowAt
    // gives the row record whose test is returned by reference.
    CQelTest& ListedTest(int row)
    {
        return *Model().RowAt(Model().index(row, 0, Model().index(0, 0)))->test;
    }

    // Returns nullptr when no item with exactly this text opens a submenu; tests rely on that to
    // check a submenu is not offered.
    QMenu* Submenu(QMenu& menu, const char* title)
    {
        for (QAction* action : menu.actions()) {
            if (action->menu() != nullptr && action->text() == QLatin1String(title))
                return action->menu();
        }
        return nullptr;
    }
    // Separators come out as "-" so a whole menu can be compared with one QStringList.
    QStringList Items(QMenu& menu)
    {
        QStringList items;
        for (QAction* action : menu.actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return items;
    }
    // Triggers only the first item with this text; if none exists the failure is recorded and the
    // test goes on.
    void Trigger(QMenu& menu, const char* text)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == QLatin1String(text)) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no item " << text;
    }

    SaveDialogs dialogs;
    std::vector<Opened> opened;
    std::vector<CQelTest*> compared;
    // Stays Database until a comparison arrives.
    BrowserView comparedView = BrowserView::Database;
    std::size_t comparedBouts = 0; // of the compared tests, as the window got them
    // Both are set in SetUp; anna is reassigned wherever the browser reloads from the file,
    // because the reload makes new person objects.
    CQelGroup* group = nullptr;
    CQelPerson* anna = nullptr;
};

} // namespace

// The menu depends on where the list stands: the database view's row gives group commands, a group
// node gives person commands, a person node with a selected test gives test commands, and the
// container gives its own; an invalid index gives no menu.
TEST_F(BrowserCommandsTest, PopupMenusByRow)
{
    AddSingleTest(45001.0);
    MakeBrowser();
    browser->ShowDatabaseView();
    EXPECT_EQ(Items(*browser->PopupMenuFor(Model().index(0, 0))),
              QStringList({"Add Group", "Remove Group", "-", "Add Group's Tests to Container", "-",
                           "Export All Group's Results"}));
    SelectNode("Sprinters");
    EXPECT_EQ(Items(*browser->PopupMenuFor(Model().index(0, 0))),
              QStringList({"Edit Group", "Remove Group", "-", "Add Person", "Remove Person", "-",
                           "Add Person's Tests to Container", "-", "Export All Person's Results"}));
    SelectNode("Sprinters/Berg Anna");
    SelectRow(0, 0);
    QMenu* person = browser->PopupMenuFor(Model().index(0, 0));
    EXPECT_EQ(Items(*person), QStringList({"Analyze Test", "Remove Test", "-", "Edit Person", "Remove Person", "-",
                                           "Add Test to Container", "Add All Tests to Container",
                                           "Assign to Protocol"}));
    // The menu is popped up before the screenshot is taken so that it is visible, then hidden so
    // the next step starts without an open menu.
    person->popup(host->mapToGlobal(QPoint(400, 300)));
    SaveScreenshot(*person, "PersonPopupMenu");
    person->hide();
    SelectNode("Test Container");
    QMenu* container = browser->PopupMenuFor(Model().index(0, 0));
    EXPECT_EQ(Items(*container), QStringList({"Analyze Test", "Remove Test", "-", "Remove Test from Container",
                                              "Remove All Tests from Container"}));
    container->popup(host->mapToGlobal(QPoint(400, 300)));
    SaveScreenshot(*container, "ContainerPopupMenu");
    container->hide();
    EXPECT_EQ(browser->PopupMenuFor(QModelIndex()), nullptr);
}

// With either setting, a bout test always opens the bouts window; a single test opens the single
// window only when OldSchoolAnalyse is on and otherwise the bouts window too.
TEST_F(BrowserCommandsTest, AnalyseOpensTheWindowOfTheTestsKind)
{
    CQelTest* single = AddSingleTest(45001.0);
    CQelTest* bouts = AddBoutTest(45002.0, 2);
    MakeBrowser();
    SelectNode("Sprinters/Berg Anna");
    for (bool oldSchool : {true, false}) {
        Settings::Instance().SetOldSchoolAnalyse(oldSchool);
        opened.clear();
        // Clears the bouts the adding left in memory, so the window can only get them if the
        // command reads them from the file.
        bouts->SetBouts({}); // read from the file, not left from the adding
        // All rows are selected, so AnalyseSelected requests one window per test, in list order.
        List().selectAll();
        browser->AnalyseSelected();
        ASSERT_EQ(opened.size(), 2u);
        // Newest first: the bout test, then the single test.
        EXPECT_EQ(opened[0].test, bouts);
        EXPECT_EQ(opened[0].window, "bouts");
        EXPECT_EQ(opened[0].seen.GetBouts().size(), 2u);
        EXPECT_EQ(opened[1].test, single);
        // The manager loads a single test's own log as its one bout.
        EXPECT_EQ(opened[1].window, oldSchool ? "single" : "bouts") << oldSchool;
        EXPECT_EQ(opened[1].seen.GetBouts().size(), 1u);
        // The windows keep copies; the manager lets the bouts go again.
        EXPECT_TRUE(bouts->GetBouts().empty());
        EXPECT_TRUE(single->GetBouts().empty());
    }
}

// Starting in the database view, the first double click on row 0 enters the group and the second
// enters the person; row 0 is then the header, and only the test row under it opens an analysis,
// after which the selection is cleared.
TEST_F(BrowserCommandsTest, DoubleClickFollowsGroupsAndPersonsAndAnalysesTests)
{
    AddBoutTest(45002.0, 1);
    MakeBrowser();
    List().doubleClicked(Model().index(0, 0));
    EXPECT_EQ(browser->GetViewMode(), BrowserView::Group);
    List().doubleClicked(Model().index(0, 0));
    EXPECT_EQ(browser->GetViewMode(), BrowserView::Person);
    List().doubleClicked(Model().index(0, 0)); // the header: nothing
    EXPECT_TRUE(opened.empty());
    List().doubleClicked(Model().index(0, 0, Model().index(0, 0)));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(List().selectionModel()->selectedRows().isEmpty());
}

// Five tests created 45001 to 45005 list newest first, so row 0 is 45005 and row 4 is 45001; the
// container holds rows 0 and 4, and rows 0, 2 and 3 are removed. Two tests stay, and the container
// keeps only row 4's test.
TEST_F(BrowserCommandsTest, RemoveTestDeletesExactlyTheSelectedTests)
{
    for (int i = 0; i < 5; ++i)
        AddSingleTest(45001.0 + i);
    MakeBrowser();
    SelectNode("Sprinters/Berg Anna");
    browser->Container().Add(ListedTest(0));
    browser->Container().Add(ListedTest(4));
    std::vector<std::int32_t> chosen = {ListedTest(0).GetID(), ListedTest(2).GetID(), ListedTest(3).GetID()};
    SelectRow(0);
    SelectRow(0, 0, true);
    SelectRow(0, 2, true);
    SelectRow(0, 3, true);
    notes.ScriptAnswers({Answer::Yes});
    browser->RemoveSelected();
    EXPECT_EQ(Manager().GetTests(*anna).size(), 2u);
    for (std::int32_t id : chosen)
        EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM KorvelQVXTests WHERE ID = " + std::to_string(id)), 0);
    EXPECT_EQ(browser->Container().Size(), 1u);
    EXPECT_EQ(Model().rowCount(Model().index(0, 0)), 2);
}

// Adding the selected newest test twice and then both tests gives four container entries, the
// newest three times and the older once.
TEST_F(BrowserCommandsTest, ContainerCommands)
{
    AddSingleTest(45001.0);
    AddSingleTest(45002.0);
    MakeBrowser();
    SelectNode("Sprinters/Berg Anna");
    SelectRow(0, 0);
    Trigger(*browser->PopupMenuFor(Model().index(0, 0)), "Add Test to Container");
    Trigger(*browser->PopupMenuFor(Model().index(0, 0)), "Add Test to Container");
    Trigger(*browser->PopupMenuFor(Model().index(0, 0)), "Add All Tests to Container");
    EXPECT_EQ(browser->Container().Size(), 4u);
    SelectNode("Test Container");
    EXPECT_EQ(Model().rowCount(Model().index(0, 0)), 4);
    // The newest test stands three times; removing one of its rows removes all.
    SelectRow(0, 0);
    Trigger(*browser->PopupMenuFor(Model().index(0, 0)), "Remove Test from Container");
    // Only the older test's entry is left.
    EXPECT_EQ(browser->Container().Size(), 1u);
    SelectRow(0, 0);
    notes.ScriptAnswers({Answer::Yes});
    // Removing a test deletes it from the database, so it also leaves the container, and one test
    // of Anna's remains.
    Trigger(*browser->PopupMenuFor(Model().index(0, 0)), "Remove Test");
    EXPECT_EQ(browser->Container().Size(), 0u);
    EXPECT_EQ(Manager().GetTests(*anna).size(), 1u);
    EXPECT_EQ(Column(0), std::vector<std::string>{"Tests - 0"});
    // Emptying an already empty container leaves its size at 0.
    Trigger(*browser->PopupMenuFor(Model().index(0, 0)), "Remove All Tests from Container");
    EXPECT_EQ(browser->Container().Size(), 0u);
}

// Of three protocols only the one-bout protocol of the test's 30 seconds is offered: "Two bouts"
// has two bouts and "Wingate 20" lasts 20 seconds. The change asks first, with No as default, and
// is stored in the file.
TEST_F(BrowserCommandsTest, AssignToProtocolStoresItAndTheTestAnalysesAsBouts)
{
    AddProtocol("Two bouts", 30, 2);
    AddProtocol("Wingate 30", 30, 1);
    AddProtocol("Wingate 20", 20, 1);
    AddSingleTest(45001.0);
    MakeBrowser();
    SelectNode("Sprinters/Berg Anna");
    SelectRow(0, 0);
    QMenu* assign = Submenu(*browser->PopupMenuFor(Model().index(0, 0)), "Assign to Protocol");
    ASSERT_NE(assign, nullptr);
    EXPECT_EQ(Items(*assign), QStringList({"Wingate 30"}));
    notes.ScriptAnswers({Answer::Yes});
    assign->actions().front()->trigger();
    EXPECT_EQ(notes.Questions().at(0).text, "Are you sure that you want to change the protocol?");
    EXPECT_EQ(notes.Questions().at(0).defaultAnswer, Answer::No);
    EXPECT_EQ(Column(2).at(1), "Wingate 30");
    const std::int32_t annaID = anna->GetID();
    // The tree is rebuilt from the file with the contents hidden, and the person is found again by
    // ID, so the protocol checked afterwards is the stored one.
    browser->SetContentsVisible(false);
    Rebind(); // anna and her tests are new records now
    browser->RebuildTree(-1, annaID);
    browser->SetContentsVisible(true);
    CQelPerson* reloaded = Tree().GetSelectedPerson();
    ASSERT_NE(reloaded, nullptr);
    CQelTest& test = Manager().GetTests(*reloaded).front();
    ASSERT_NE(test.GetProtocol(), nullptr);
    EXPECT_EQ(test.GetProtocol()->GetName(), "Wingate 30");
    Settings::Instance().SetOldSchoolAnalyse(false);
    SelectRow(0, 0);
    browser->AnalyseSelected();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].window, "bouts");
    ASSERT_EQ(opened[0].seen.GetBouts().size(), 1u);
    // The test, now with a protocol, opens as bouts with one bout whose analysis completes.
    EXPECT_TRUE(Analysis(&opened[0].seen).GetBoutAnalysis(0).IsDone());
    SelectRow(0, 0);
    // Once a protocol is set, assigning is no longer offered.
    EXPECT_EQ(Submenu(*browser->PopupMenuFor(Model().index(0, 0)), "Assign to Protocol"), nullptr);
}

// Merging needs the selected tests to have one duration; a protocol with the selected number of
// bouts is offered only in the submenu.
TEST_F(BrowserCommandsTest, MergeIsOfferedOnlyForTestsOfOneDuration)
{
    AddProtocol("Three bouts", 30, 3);
    AddSingleTest(45001.0);
    AddSingleTest(45002.0);
    AddSingleTest(45003.0, 5, 20);
    MakeBrowser();
    SelectNode("Sprinters/Berg Anna");
    SelectRow(0, 0);
    SelectRow(0, 1, true);
    SelectRow(0, 2, true);
    // Newest first: the 20-second test is the first selected row.
    EXPECT_EQ(Submenu(*browser->PopupMenuFor(Model().index(0, 0)), "Merge into Protocol"), nullptr);
    // Clicking the header reorders the list; with all three selected the durations still differ,
    // so no merge is offered.
    List().header()->sectionClicked(0);
    SelectRow(0, 0);
    SelectRow(0, 1, true);
    SelectRow(0, 2, true);
    EXPECT_EQ(Submenu(*browser->PopupMenuFor(Model().index(0, 0)), "Merge into Protocol"), nullptr);
    // The first two rows are now the two 30-second tests, so merging is offered, though the only
    // protocol has three bouts.
    SelectRow(0, 0);
    SelectRow(0, 1, true);
    QMenu* merge = Submenu(*browser->PopupMenuFor(Model().index(0, 0)), "Merge into Protocol");
    ASSERT_NE(merge, nullptr);
    EXPECT_TRUE(merge->actions().isEmpty()); // no protocol of two bouts
}

// Merging two 30-second singles into the two-bout protocol adds a third test, which takes the
// older one's time and opens at once for analysis; both singles stay.
TEST_F(BrowserCommandsTest, MergedTestAnalysesLikeItsSingleTests)
{
    CQelProtocol* protocol = AddProtocol("Two bouts", 30, 2);
    CQelTest* older = AddSingleTest(45001.0, 5);
    CQelTest* newer = AddSingleTest(45002.0, 6);
    MakeBrowser();
    SelectNode("Sprinters/Berg Anna");
    SelectRow(0, 0);
    SelectRow(0, 1, true);
    QMenu* merge = Submenu(*browser->PopupMenuFor(Model().index(0, 0)), "Merge into Protocol");
    ASSERT_NE(merge, nullptr);
    ASSERT_EQ(Items(*merge), QStringList({"Two bouts"}));
    notes.ScriptAnswers({Answer::Yes});
    merge->actions().front()->trigger();
    EXPECT_EQ(notes.Questions().at(0).text, "Are you sure that you want to merge these tests into one?");
    ASSERT_EQ(opened.size(), 1u);
    CQelTest& merged = *opened[0].test;
    EXPECT_EQ(merged.GetProtocol(), protocol);
    EXPECT_EQ(merged.GetCreated(), 45001.0);
    EXPECT_EQ(Manager().GetTests(*anna).size(), 3u);
    Manager().LoadBouts(merged);
    // Rows are newest first, so bout 0 comes from the newer single and bout 1 from the older; each
    // bout analyses like its single alone.
    ASSERT_EQ(merged.GetBouts().size(), 2u);
    // Rows newest first; bouts numbered by age.
    EXPECT_EQ(merged.GetBouts()[0].GetExecuteNumber(), 1);
    EXPECT_EQ(merged.GetBouts()[1].GetExecuteNumber(), 0);
    const Analysis analysis(&merged);
    const Analysis newerAlone(newer);
    const Analysis olderAlone(older);
    EXPECT_FLOAT_EQ(analysis.GetBoutAnalysis(0).GetPeakPower(), newerAlone.GetPeakPower());
    EXPECT_FLOAT_EQ(analysis.GetBoutAnalysis(1).GetPeakPower(), olderAlone.GetPeakPower());
}

// Anna's single tests of these times, stored in this order, of which the
// two newest are merged; another running copy has removed some of them.
struct RemovedSingles {
    // Names the case in the test's name and in printed output.
    const char* name;
    std::vector<double> stored;
    std::vector<double> removed;
};

// Lets gtest print a case by its name.
void PrintTo(const RemovedSingles& singles, std::ostream* out)
{
    *out << singles.name;
}

// Runs the merge test once per RemovedSingles case below.
class MergeOfRemovedTestsTest : public BrowserCommandsTest, public ::testing::WithParamInterface<RemovedSingles> {};

// A merged test would take the oldest single's time, and here the ID that
// single had: deleting the singles afterwards, as users do, would then take
// the merged test with them. So nothing is merged while one of them is gone,
// the user is told, and the list shows the file as it is, so that deleting
// what is still listed as the singles leaves every other test alone.
TEST_P(MergeOfRemovedTestsTest, NothingIsMergedAndDeletingTheSinglesLeavesTheOtherTestsAlone)
{
    AddProtocol("Two bouts", 30, 2);
    // Stored in the given order, so the first time, 45000, gets ID 1, which the file is checked
    // for at the end.
    for (const double created : GetParam().stored)
        AddSingleTest(created);
    MakeBrowser();
    SelectNode("Sprinters/Berg Anna");
    {
        // A second manager on the same file plays the other running copy; its scope closes it
        // before the browser acts.
        auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
        ASSERT_TRUE(database->Open(file.PathText()));
        CQelBDataManager other(std::move(database));
        std::list<CQelTest>& tests = other.GetTests(other.GetGroups().front().GetPersons().front());
        for (const double created : GetParam().removed) {
            const auto single = std::find_if(tests.begin(), tests.end(),
                                             [&](const CQelTest& test) { return test.GetCreated() == created; });
            ASSERT_NE(single, tests.end());
            ASSERT_TRUE(other.DeleteTest(*single));
        }
    }
    // A snapshot of every ID and time, to show the refused merge writes nothing.
    const std::string left = file.QueryText("SELECT group_concat(ID || ':' || Created) FROM KorvelQVXTests");

    // Rows newest first.
    SelectRow(0, 0);
    SelectRow(0, 1, true);
    QMenu* merge = Submenu(*browser->PopupMenuFor(Model().index(0, 0)), "Merge into Protocol");
    ASSERT_NE(merge, nullptr);
    notes.ScriptAnswers({Answer::Yes});
    merge->actions().front()->trigger();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(file.QueryText("SELECT group_concat(ID || ':' || Created) FROM KorvelQVXTests"), left);
    ASSERT_EQ(notes.Notices().size(), 1u);
    EXPECT_EQ(notes.Notices()[0].text,
              "A test of 'Anna Berg' had been removed from the database by another user of the "
              "file while this copy of the program still worked with it.\n\nThe tests have not "
              "been merged.");

    // Only what is left is listed now; the singles the user still has in
    // mind are the listed tests newer than the oldest.
    anna = &Manager().GetGroups().front().GetPersons().front(); // the reload made her anew
    const int listed = Model().rowCount(Model().index(0, 0));
    // BothRemoved leaves one row and TheOlderRemoved two.
    ASSERT_EQ(listed, static_cast<int>(GetParam().stored.size() - GetParam().removed.size()));
    std::vector<double> shown;
    for (int row = 0; row < listed; ++row)
        shown.push_back(ListedTest(row).GetCreated());
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 45000.0), 1);
    for (const double removed : GetParam().removed)
        EXPECT_EQ(std::count(shown.begin(), shown.end(), removed), 0) << removed;
    // Deletes the first listed test other than 45000; in BothRemoved there is none and the loop
    // does nothing.
    for (int row = 0; row < listed; ++row) {
        if (ListedTest(row).GetCreated() == 45000.0)
            continue;
        SelectRow(0, row);
        notes.ScriptAnswers({Answer::Yes});
        Trigger(*browser->PopupMenuFor(Model().index(0, 0)), "Remove Test");
        break;
    }
    // In both cases only 45000 with ID 1 is left, and deleting raised no further notice.
    EXPECT_EQ(file.QueryText("SELECT group_concat(ID || ':' || Created) FROM KorvelQVXTests"), "1:45000.0");
    ASSERT_EQ(Manager().GetTests(*anna).size(), 1u);
    EXPECT_EQ(Manager().GetTests(*anna).front().GetCreated(), 45000.0);
    EXPECT_EQ(notes.Notices().size(), 1u);
}

// Both cases remove the single whose time a merge would take; in the first the newer goes too.
INSTANTIATE_TEST_SUITE_P(
    OtherCopy, MergeOfRemovedTestsTest,
    ::testing::Values(RemovedSingles{"BothRemoved", {45000.0, 45001.0, 45002.0}, {45001.0, 45002.0}},
                      RemovedSingles{"TheOlderRemoved", {45000.0, 45002.0, 45001.0}, {45001.0}}),
    [](const ::testing::TestParamInfo<RemovedSingles>& info) { return std::string(info.param.name); });

// Another running copy removed the newer of Anna's two tests after this
// copy listed them. A command on it acts on nothing that is gone: no window
// opens on it, no merge stores its data again and no comparison reads the
// bouts of whatever test has its ID now. The user is told, and the list
// shows the file as it is, with the selection kept.
TEST_F(BrowserCommandsTest, ACommandOnATestAnotherCopyRemovedDoesNothingWithItAndTheListShowsTheFile)
{
    // Each command runs against a fresh browser and file state, named in the trace when it fails.
    struct Command {
        const char* name;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"Analyse", [this] { browser->AnalyseSelected(); }},
        {"DoubleClick", [this] { List().doubleClicked(Model().index(0, 0, Model().index(0, 0))); }},
        {"MergeIntoProtocol",
         [this] {
             SelectRow(0, 1, true);
             QMenu* merge = Submenu(*browser->PopupMenuFor(Model().index(0, 0)), "Merge into Protocol");
             ASSERT_NE(merge, nullptr);
             ASSERT_FALSE(merge->actions().isEmpty());
             notes.ScriptAnswers({Answer::Yes});
             merge->actions().front()->trigger();
         }},
        {"Compare", [this] { browser->ComparePerson(); }},
    };
    AddProtocol("Two bouts", 30, 2);
    // Each round adds two tests, builds the browser, lets the other copy delete 45002, then runs
    // one command on it.
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        // After the first round the person is a new object from the previous round's reload.
        anna = &Manager().GetGroups().front().GetPersons().front(); // the reload before made her anew
        AddSingleTest(45001.0, 5);
        AddSingleTest(45002.0, 6);
        MakeBrowser();
        SelectNode("Sprinters/Berg Anna");
        {
            // The other copy's manager is closed at the end of the scope, before the command runs.
            std::unique_ptr<CQelBDataManager> other = OpenTestManager(file);
            for (CQelTest& newer : other->GetTests(other->GetGroups().front().GetPersons().front())) {
                if (newer.GetCreated() == 45002.0) {
                    ASSERT_TRUE(other->DeleteTest(newer));
                    break;
                }
            }
        }
        SelectRow(0, 0); // newest first: the test that is gone
        // Records and notices from earlier rounds are dropped so each round sees only its own
        // command.
        opened.clear();
        compared.clear();
        notes.Clear();

        command.run();

        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(compared.empty());
        EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM KorvelQVXTests"), 1);
        ASSERT_EQ(notes.Notices().size(), 1u);
        EXPECT_NE(notes.Notices()[0].text.find("A test of 'Anna Berg' had been removed"), std::string::npos)
            << notes.Notices()[0].text;
        ASSERT_NE(Tree().GetSelectedPerson(), nullptr);
        EXPECT_EQ(Tree().GetSelectedPerson()->GetLastName(), "Berg");
        ASSERT_EQ(Model().rowCount(Model().index(0, 0)), 1);
        EXPECT_EQ(ListedTest(0).GetCreated(), 45001.0);

        // Deletes the remaining test and drops the window, so the next round starts with no tests
        // and a new browser.
        ASSERT_TRUE(Manager().DeleteTest(ListedTest(0)));
        host.reset();
    }
}

// Three bout tests, the middle one not analysable: Export All writes the others and ends with a
// notice naming the skipped test by person and date.
TEST_F(BrowserCommandsTest, ExportAllWritesTheOthersAndNamesTheSkippedTest)
{
    AddBoutTest(45001.0, 2);
    AddBoutTest(45002.0, 1, false);
    AddBoutTest(45003.0, 1);
    MakeBrowser();
    SelectRow(0);
    Trigger(*browser->PopupMenuFor(Model().index(0, 0)), "Export All Group's Results");
    EXPECT_EQ(dialogs.offered, "Sprinters Group's Results");
    std::ifstream in(dialogs.folder / "export.xls", std::ios::binary);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    // One header line plus the first test's two bouts and the third test's one bout.
    EXPECT_EQ(lines.size(), 4u); // one header line, two bouts and one bout
    ASSERT_FALSE(notes.Notices().empty());
    const std::string last = notes.Notices().back().text;
    EXPECT_NE(last.find("could not be analysed"), std::string::npos) << last;
    EXPECT_NE(last.find("Berg Anna, 17.3.2023"), std::string::npos) << last;
}

TEST_F(BrowserCommandsTest, ExportAllReadsTheBoutsOfTestsBeyondTheFirstBlock)
{
    // The tests are analysed 500 at a time while the bouts are read: the
    // tests on both sides of the block's end must come out.
    constexpr int kTests = 502;
    // All 502 inserts are committed together, and the commit must succeed before the export.
    SqliteTransaction adding(Manager().GetDatabase()->GetHandle());
    for (int i = 0; i < kTests; ++i)
        AddBoutTest(45000.0 + i, 1, i == 0 || i == 499 || i == 500 || i == kTests - 1);
    ASSERT_TRUE(adding.Commit());
    // As after a start: the bouts are in the file only.
    for (CQelTest& test : Manager().GetTests(*anna))
        test.SetBouts({});
    MakeBrowser();
    SelectRow(0);
    Trigger(*browser->PopupMenuFor(Model().index(0, 0)), "Export All Group's Results");
    std::ifstream in(dialogs.folder / "export.xls", std::ios::binary);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    // One header line plus the four analysable bouts.
    EXPECT_EQ(lines, 5u); // one header line and four bouts
    // The export reads bouts for its analysis and leaves none in the manager.
    for (const CQelTest& test : Manager().GetTests(*anna))
        EXPECT_TRUE(test.GetBouts().empty());
}

TEST_F(BrowserCommandsTest, ExportAllOfAGroupWithoutTestsSavesAnEmptyText)
{
    // Only Sprinters exists and Anna has no tests.
    MakeBrowser();
    SelectRow(0);
    Trigger(*browser->PopupMenuFor(Model().index(0, 0)), "Export All Group's Results");
    std::ifstream in(dialogs.folder / "export.xls", std::ios::binary);
    // The file exists and opens, and peek at end of file shows it is empty.
    EXPECT_TRUE(in.good());
    EXPECT_EQ(in.peek(), std::char_traits<char>::eof());
}

void MakeNonDatabase(SqliteTestFile& file)
{
    // Overwrites the file with 4096 'x' bytes, which SQLite cannot open as a database.
    std::ofstream(file.Path(), std::ios::binary) << std::string(4096, 'x');
}

// For each kind of unusable file, Change Database gives one note with the reason, restores the
// cursor, keeps the stored path and the open file, still lets a group be added, and leaves the
// refused file byte for byte as it was.
TEST_F(BrowserCommandsTest, ChangeDatabaseRefusesAFileItCannotWorkInAndKeepsTheOldOne)
{
    const struct {
        const char* name;
        void (*make)(SqliteTestFile& file);
        const char* says;
    } cases[] = {
        {"no database", MakeNonDatabase, "cannot be opened as a database"},
        {"damaged", MakeDamagedGroupsFile, "is damaged (database disk image is malformed)"},
        {"damaged working file", MakeDamagedWorkingFile, "is damaged (database disk image is malformed)"},
        {"foreign", MakeForeignFile, "belongs to another program"},
        {"foreign-groups", MakeForeignGroupsFile, "belongs to another program"},
    };
    MakeBrowser();
    const std::string before = Settings::Instance().GetDatabasePath();
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.name);
        SqliteTestFile other("other.s3db");
        refused.make(other);
        std::ifstream in(other.Path(), std::ios::binary);
        // The whole file is read before the attempt to compare with it after.
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        notes.Clear();
        // The chooser replaces the file dialog and returns this round's file.
        browser->SetDatabaseFileChooser([&](const QString&) { return QString::fromStdString(other.PathText()); });
        browser->ChangeDatabase();
        ASSERT_EQ(notes.Texts().size(), 1u);
        EXPECT_NE(notes.Texts()[0].find(refused.says), std::string::npos) << notes.Texts()[0];
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(Settings::Instance().GetDatabasePath(), before);
        EXPECT_EQ(Manager().GetDatabase()->GetPath(), file.PathText());
        EXPECT_NE(AddGroup(refused.name), nullptr);
        std::ifstream after(other.Path(), std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(after), {}) == bytes);
    }
    // Sprinters plus one group added per refused case, five in all, so 6.
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM Groups"), 1 + std::ssize(cases));
}

// Change Database to a new file in an existing folder, as the user picks it.
class ChangeToNewFileTest : public BrowserCommandsTest {
protected:
    // Remembers the stored path for TearDown, counts databaseChanged signals and switches to
    // new.s3db, asserting it is now the open file.
    void ChangeToNewFile()
    {
        MakeBrowser();
        previous = Settings::Instance().GetDatabasePath();
        QObject::connect(browser, &TMainBrowserForm::databaseChanged, browser, [this] { ++copied; });
        browser->SetDatabaseFileChooser([this](const QString&) { return QString::fromStdString(other.PathText()); });
        browser->ChangeDatabase();
        ASSERT_EQ(Manager().GetDatabase()->GetPath(), other.PathText());
    }

    // The settings are shared and Change Database stores the new path, so the old one is put back
    // and saved before the fixture tears down, keeping later tests on their own file.
    void TearDown() override
    {
        Settings::Instance().SetDatabasePath(previous);
        Settings::Instance().Save();
        BrowserCommandsTest::TearDown();
    }

    SqliteTestFile other{"new.s3db"};
    std::string previous;
    int copied = 0;
};

// After the switch the signal fired once, the new file has no groups, the list is in the database
// view, and the stored and shown paths are the new file's.
TEST_F(ChangeToNewFileTest, TheNewFileIsSetUpStoredAndShownAsTheOneInUse)
{
    ChangeToNewFile();
    EXPECT_EQ(copied, 1);
    EXPECT_TRUE(Manager().GetGroups().empty());
    EXPECT_EQ(browser->GetViewMode(), BrowserView::Database);
    EXPECT_EQ(Settings::Instance().GetDatabasePath(), other.PathText());
    EXPECT_EQ(Control<QLineEdit>("DatabaseEdit").text().toStdString(), other.PathText());
}

TEST_F(ChangeToNewFileTest, OtherRunningCopiesSeeTheChangesMadeInTheNewFile)
{
    ChangeToNewFile();
    ASSERT_NE(AddGroup("Juniors"), nullptr);
    ASSERT_NE(AddPerson(Manager().GetGroups().front(), "Dahl"), nullptr);
    EXPECT_EQ(other.QueryText("SELECT n FROM counter_table"), "3"); // the insert, the update of Created, the person
}

// Comparing the group hands the tests oldest first, a then b; comparing the person hands them in
// its list order, newest first. Neither leaves bouts in the manager, and an empty container sends
// nothing and tells the user so.
TEST_F(BrowserCommandsTest, CompareHandsTheTestsInListOrder)
{
    CQelTest* a = AddSingleTest(45001.0);
    CQelTest* b = AddSingleTest(45002.0);
    MakeBrowser();
    SelectNode("Sprinters");
    browser->CompareGroup();
    EXPECT_EQ(compared, (std::vector<CQelTest*>{a, b}));
    // The comparison reads the bouts into its own copies; the command
    // leaves none in the manager.
    EXPECT_EQ(comparedBouts, 0u);
    EXPECT_TRUE(a->GetBouts().empty());
    EXPECT_TRUE(b->GetBouts().empty());
    SelectNode("Sprinters/Berg Anna");
    browser->ComparePerson();
    EXPECT_EQ(compared, (std::vector<CQelTest*>{b, a}));
    EXPECT_EQ(comparedView, BrowserView::Person);
    SelectNode("Test Container");
    compared.clear();
    browser->CompareContainer();
    EXPECT_TRUE(compared.empty());
    EXPECT_EQ(notes.Notices().back().text, "Nothing to compare!");
}

TEST_F(BrowserCommandsTest, AnalyseOpensTheBoutAnalysisWindowBelowTheMainWindow)
{
    AddBoutTest(45002.0, 2);
    MakeBrowser();
    // The recording slot is replaced by the real window opener, with the host as both its window
    // arguments.
    QObject::disconnect(browser, &TMainBrowserForm::boutAnalysisRequested, nullptr, nullptr);
    QObject::connect(browser, &TMainBrowserForm::boutAnalysisRequested, browser, [this](CQelTest* test, bool metric) {
        MainFormWindows::OpenBoutAnalysis(*test, metric, *host, *host);
    });
    SelectNode("Sprinters/Berg Anna");
    SelectRow(0, 0);
    browser->AnalyseSelected();
    QWidget* window = nullptr;
    // The visible bout analysis window is found among the top-level widgets.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("TBoutAnalysisForm") && top->isVisible())
            window = top;
    }
    ASSERT_NE(window, nullptr);
    // It opens 80 pixels below the top of the main window.
    EXPECT_EQ(window->y(), host->y() + 80);
    window->close();
    // Events are processed for 10 ms so the close is handled before the fixture tears down.
    ProcessEventsFor(std::chrono::milliseconds(10));
}
