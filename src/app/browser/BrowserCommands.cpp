/*
 * Carries out the browser's commands on the rows selected in the content list, working through the
 * shared data manager, the settings and the browser's tree. Commands that read or change stored
 * tests first check with StillStored that each test is still in the file; when one is gone, the
 * browser is rebuilt and the command stops. Bouts read for a command are cleared by a
 * BoutsOfTheCommand guard when the command ends, so analysis windows are requested through signals
 * while the bouts are loaded. Group and person commands go to the tree, some after selecting the
 * row's record there.
 */
#include "BrowserCommands.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "AllResults.h"
#include "AllResultsExport.h"
#include "BrowserList.h"
#include "CQelBDataManager.h"
#include "DatabaseFileDialog.h"
#include "QELDBTreeView.h"
#include "Settings.h"
#include "TestContainer.h"
#include "TestMerge.h"
#include "UserNotification.h"
#include "WaitCursor.h"
#include "WorkingDatabase.h"

namespace {

// What the user is told was not done with a test another copy removed.
constexpr const char* kNothingDone = "Nothing has been done with it.";
// Told when a test to be compared is gone from the file.
constexpr const char* kTestsNotCompared = "The tests have not been compared.";

bool IsMetricDisplay()
{
    return Settings::Instance().GetSI() == 1;
}

// The bouts a command reads into the manager's tests go again when it ends:
// the windows it opened hold copies of their own, and the next command reads
// them anew.
class BoutsOfTheCommand {
public:
    explicit BoutsOfTheCommand(std::vector<CQelTest*> tests) : tests_(std::move(tests)) {}
    // Each test must outlive the guard; since the guard cannot be copied, the bouts are cleared
    // exactly once.
    ~BoutsOfTheCommand()
    {
        for (CQelTest* test : tests_)
            test->SetBouts({});
    }
    BoutsOfTheCommand(const BoutsOfTheCommand&) = delete;
    BoutsOfTheCommand& operator=(const BoutsOfTheCommand&) = delete;

private:
    std::vector<CQelTest*> tests_;
};

const CQelProtocol* FindProtocol(CQelBDataManager& manager, std::int32_t protocolID)
{
    // With duplicate IDs the last matching protocol wins, because the loop does not stop at the
    // first; with no match the result is null and the callers stop.
    const CQelProtocol* protocol = nullptr;
    for (const CQelProtocol& candidate : manager.GetProtocols()) {
        if (candidate.GetID() == protocolID)
            protocol = &candidate;
    }
    return protocol;
}

} // namespace

BrowserCommands::BrowserCommands(CommandedBrowser& browser, BrowserList& list) : browser_(browser), list_(list)
{
}

QELDBTreeView* BrowserCommands::Tree() const
{
    return browser_.Tree();
}

std::vector<CQelTest*> BrowserCommands::SelectedTests() const
{
    std::vector<CQelTest*> tests;
    for (const BrowserRowData* row : list_.SelectedRows()) {
        // Rows that are tests but carry no test are left out, so the result may be shorter than
        // the selection, or empty.
        if (row->IsTest() && row->test != nullptr)
            tests.push_back(row->test);
    }
    return tests;
}

void BrowserCommands::AnalyseSelected()
{
    // Copies: opening a window may change the list.
    std::vector<BrowserRowData> rows;
    std::vector<CQelTest*> tests;
    for (const BrowserRowData* row : list_.SelectedRows()) {
        // Every selected row is copied, group and person rows too; OpenAnalysis skips those.
        rows.push_back(*row);
        if (row->kind == BrowserRowData::kTest && row->test != nullptr)
            tests.push_back(row->test);
    }
    if (!StillStored(tests, kNothingDone))
        return;
    // Made before the loading, so the bouts read in one pass are cleared only after every analysis
    // window has been requested.
    const BoutsOfTheCommand read(tests);
    // The one-pass load is tried only for two or more tests; with one test, or when the load
    // fails, each OpenAnalysis reads its own test's bouts.
    const bool loaded = tests.size() > 1 && LoadBoutsInOnePass(CQelBDataManager::Instance(), tests);
    for (const BrowserRowData& row : rows)
        OpenAnalysis(row, loaded);
}

void BrowserCommands::AnalyseRow(const BrowserRowData& row)
{
    // The same check AnalyseSelected makes, here for one double-clicked row whose bouts
    // OpenAnalysis reads itself.
    if (row.kind == BrowserRowData::kTest && row.test != nullptr && StillStored({row.test}, kNothingDone))
        OpenAnalysis(row, false);
}

bool BrowserCommands::StillStored(const std::vector<CQelTest*>& tests, const char* notDone)
{
    CQelBDataManager& manager = CQelBDataManager::Instance();
    for (const CQelTest* test : tests) {
        // The first missing test stops the check, so the rebuild happens once and the remaining
        // tests are not looked at.
        if (!manager.TestStillStored(*test, notDone)) {
            browser_.RebuildKeepingSelection();
            return false;
        }
    }
    return true;
}

void BrowserCommands::OpenAnalysis(const BrowserRowData& row, bool boutsLoaded)
{
    if (row.kind != BrowserRowData::kTest || row.test == nullptr)
        return;
    CQelTest& test = *row.test;
    // When the caller loaded the bouts, the caller's guard clears them, so this guard is given
    // nothing.
    const BoutsOfTheCommand read(boutsLoaded ? std::vector<CQelTest*>{} : std::vector<CQelTest*>{&test});
    if (!boutsLoaded)
        CQelBDataManager::Instance().LoadBouts(test);
    const bool metric = IsMetricDisplay();
    // The older single-test window is chosen only for a test with exactly one bout, the
    // older-analysis setting on and a flywheel log present; a test with two bouts always goes to
    // the bout analysis.
    const bool olderKind = test.GetBouts().size() == 1 && Settings::Instance().GetOldSchoolAnalyse() &&
                           !test.GetFlyWheelLog().empty();
    if (olderKind)
        emit singleTestAnalysisRequested(&test, metric);
    else
        emit boutAnalysisRequested(&test, metric);
}

void BrowserCommands::RemoveSelected()
{
    // The container view removes nothing from the file here.
    switch (browser_.GetViewMode()) {
    case BrowserView::Database:
        RemoveGroup();
        break;
    case BrowserView::Group:
        RemovePerson();
        break;
    case BrowserView::Person:
        RemoveSelectedTests();
        break;
    case BrowserView::Container:
        break;
    }
}

void BrowserCommands::ShowTestViewAgain()
{
    if (browser_.GetViewMode() == BrowserView::Container)
        browser_.ShowContainerView();
    else
        browser_.ShowPersonView();
}


void BrowserCommands::RemoveSelectedTests()
{
    std::vector<CQelTest*> tests;
    // A test selected on several rows is listed once, so it is never deleted twice.
    for (CQelTest* test : SelectedTests()) {
        if (std::find(tests.begin(), tests.end(), test) == tests.end())
            tests.push_back(test);
    }
    if (list_.SelectedRows().empty())
        return;
    // Deleting stored tests: No is the default.
    if (AskQuestion("Remove test?", Answer::No) != Answer::Yes)
        return;
    // The rows point at the tests about to go; nothing may draw them.
    list_.Empty(browser_.GetViewMode());
    // Only tests whose delete succeeded are taken out of the container; a failed delete leaves the
    // test in it.
    std::unordered_set<std::int32_t> removed;
    CQelBDataManager& manager = CQelBDataManager::Instance();
    for (CQelTest* test : tests) {
        // The ID is kept before the delete so the container can be told which tests went.
        const std::int32_t id = test->GetID();
        if (manager.DeleteTest(*test))
            removed.insert(id);
    }
    browser_.Container().Remove(removed);
    // Refills the cleared list from the file for the view that was shown.
    ShowTestViewAgain();
}

void BrowserCommands::SelectStep()
{
    const std::vector<const BrowserRowData*> rows = list_.SelectedRows();
    QELDBTreeView* tree = Tree();
    if (rows.empty() || tree == nullptr)
        return;
    // Only the first selected row decides which record the tree selects, and views other than
    // Group and Database select nothing.
    if (browser_.GetViewMode() == BrowserView::Group)
        tree->SelectPersonChild(rows.front()->person);
    else if (browser_.GetViewMode() == BrowserView::Database)
        tree->SelectGroupChild(rows.front()->group);
}

void BrowserCommands::OnTree(const std::function<void(QELDBTreeView&)>& command)
{
    if (QELDBTreeView* tree = Tree())
        command(*tree);
}

void BrowserCommands::AddGroup()
{
    OnTree([](QELDBTreeView& tree) { tree.EditGroup(true); });
}

void BrowserCommands::EditGroup()
{
    OnTree([](QELDBTreeView& tree) { tree.EditGroup(false); });
}

void BrowserCommands::RemoveGroup()
{
    SelectStep();
    OnTree([](QELDBTreeView& tree) { tree.RemoveSelectedGroup(); });
}

void BrowserCommands::AddPerson(bool selectStep)
{
    // A new person of the group: a clicked person only shows which group.
    if (selectStep)
        SelectStep();
    OnTree([](QELDBTreeView& tree) { tree.EditPerson(true); });
}

void BrowserCommands::EditPerson()
{
    OnTree([](QELDBTreeView& tree) { tree.EditPerson(false); });
}

void BrowserCommands::RemovePerson()
{
    SelectStep();
    OnTree([](QELDBTreeView& tree) { tree.RemoveSelectedPerson(); });
}

void BrowserCommands::AddGroupsTestsToContainer()
{
    const std::vector<const BrowserRowData*> rows = list_.SelectedRows();
    QELDBTreeView* tree = Tree();
    // Only the first selected row counts, and it must be a group; the tests of each of its persons
    // then go through the tree, one person at a time.
    if (rows.empty() || !rows.front()->IsGroup() || rows.front()->group == nullptr || tree == nullptr)
        return;
    for (CQelPerson& person : rows.front()->group->GetPersons())
        tree->AddPersonTestsToContainer(&person);
}

void BrowserCommands::AddPersonsTestsToContainer()
{
    const std::vector<const BrowserRowData*> rows = list_.SelectedRows();
    QELDBTreeView* tree = Tree();
    if (!rows.empty() && rows.front()->IsPerson() && tree != nullptr)
        tree->AddPersonTestsToContainer(rows.front()->person);
}

void BrowserCommands::AddTestsToContainer()
{
    for (const BrowserRowData* row : list_.SelectedRows()) {
        if (row->kind == BrowserRowData::kTest && row->test != nullptr)
            browser_.Container().Add(*row->test);
    }
}

void BrowserCommands::AddAllTestsToContainer()
{
    // Uses the person selected in the tree, not a row of the list.
    if (QELDBTreeView* tree = Tree())
        tree->AddPersonTestsToContainer(tree->GetSelectedPerson());
}

void BrowserCommands::RemoveFromContainer()
{
    std::unordered_set<std::int32_t> selected;
    for (const BrowserRowData* row : list_.SelectedRows()) {
        if (row->kind == BrowserRowData::kTest && row->test != nullptr)
            selected.insert(row->test->GetID());
    }
    browser_.Container().Remove(selected);
    browser_.ShowContainerView();
}

void BrowserCommands::EmptyContainer()
{
    browser_.Container().Clear();
    browser_.ShowContainerView();
}

void BrowserCommands::AssignProtocol(std::int32_t protocolID)
{
    // The user is asked even when no test row is selected; the selection is checked only after a
    // Yes.
    if (AskQuestion("Are you sure that you want to change the protocol?", Answer::No) != Answer::Yes)
        return;
    const std::vector<const BrowserRowData*> rows = list_.SelectedRows();
    if (rows.empty() || !rows.front()->IsTest() || rows.front()->test == nullptr)
        return;
    CQelBDataManager& manager = CQelBDataManager::Instance();
    const CQelProtocol* protocol = FindProtocol(manager, protocolID);
    if (protocol == nullptr)
        return;
    CQelTest& test = *rows.front()->test;
    // The copy lets UpdateTest compare old and new, and is used to put the old protocol back on
    // the test in memory when the update fails.
    const CQelTest before = test;
    test.SetProtocol(protocol);
    if (!manager.UpdateTest(test, before))
        test.SetProtocol(before.GetProtocol());
    browser_.ShowPersonView();
}

void BrowserCommands::MergeIntoProtocol(std::int32_t protocolID)
{
    if (AskQuestion("Are you sure that you want to merge these tests into one?", Answer::No) != Answer::Yes)
        return;
    const std::vector<CQelTest*> tests = SelectedTests();
    // An empty selection or a test gone from the file ends the command after the question has
    // already been answered.
    if (tests.empty() || !StillStored(tests, kTestsNotMerged))
        return;
    CQelBDataManager& manager = CQelBDataManager::Instance();
    const CQelProtocol* protocol = FindProtocol(manager, protocolID);
    if (protocol == nullptr)
        return;
    CQelTest* stored = nullptr;
    {
        const BoutsOfTheCommand read(tests);
        stored = TestMerge::Store(manager, tests, *protocol);
    }
    if (stored != nullptr) {
        // The merged test's bouts are cleared again once the emit returns.
        const BoutsOfTheCommand read({stored});
        emit boutAnalysisRequested(stored, Settings::Instance().GetSIUnits());
    }
    browser_.ShowPersonView();
}

void BrowserCommands::ExportAllOfGroup()
{
    const std::vector<const BrowserRowData*> rows = list_.SelectedRows();
    if (!rows.empty() && rows.front()->IsGroup() && rows.front()->group != nullptr)
        AllResultsExport::OfGroup(*rows.front()->group, browser_.Widget(), exportDialogs_);
}

void BrowserCommands::ExportAllOfPerson()
{
    const std::vector<const BrowserRowData*> rows = list_.SelectedRows();
    if (!rows.empty() && rows.front()->IsPerson() && rows.front()->person != nullptr)
        AllResultsExport::OfPerson(*rows.front()->person, browser_.Widget(), exportDialogs_);
}

void BrowserCommands::Compare(BrowserView view)
{
    CQelBDataManager& manager = CQelBDataManager::Instance();
    std::vector<CQelTest*> tests;
    // In the group view every test of every listed person is compared; in the other views only the
    // tests under the list's header.
    if (view == BrowserView::Group) {
        for (CQelPerson* person : list_.Persons()) {
            for (CQelTest& test : manager.GetTests(*person))
                tests.push_back(&test);
        }
    } else {
        tests = list_.TestsUnderHeader();
    }
    if (tests.empty()) {
        ShowMessage("Nothing to compare!");
        return;
    }
    // A test another copy removed would be compared with the bouts of
    // whatever test has its ID now, or with none.
    if (!StillStored(tests, kTestsNotCompared))
        return;
    // The comparison reads the bouts into its own copies as it goes.
    emit compareRequested(view, tests);
}

void BrowserCommands::ChangeDatabase()
{
    const QString current = QString::fromStdString(Settings::Instance().GetDatabasePath());
    const QString folder = QFileInfo(current).absolutePath();
    // A chooser set with SetDatabaseFileChooser replaces the file dialog; either one starts in the
    // current database's folder.
    const QString chosen =
        chooseDatabaseFile_ ? chooseDatabaseFile_(folder) : ChooseDatabaseFile(&browser_.Widget(), folder);
    if (chosen.isEmpty())
        return;
    // A chosen file whose folder is not a directory ends the command without a message.
    if (!QFileInfo(QFileInfo(chosen).absolutePath()).isDir())
        return;

    // The new file is opened beside the old one: a file that cannot be
    // worked in leaves the old one open and working, and the settings as
    // they were.
    const std::string path = chosen.toStdString();
    WorkingDatabase::Opened opened;
    {
        const WaitCursor wait;
        // Opened under a wait cursor that ends before any refusal message is shown.
        opened = WorkingDatabase::OpenFile(path);
    }
    // The refusal is told by its verdict, and the settings are left as they were.
    if (!opened.database) {
        ShowMessage(WorkingDatabase::RefusalText(opened.verdict, path));
        return;
    }
    try {
        const WaitCursor wait;
        // Remembered before the tree is rebuilt, so that Location shows the
        // file now open.
        browser_.RebuildKeepingSelection(
            [&] { WorkingDatabase::Change(std::move(opened.database), path, Settings::Instance()); });
        // Run on the new file's tree: the copy lets events run and may reload
        // everything itself, which must never happen inside the reload above.
        emit databaseChanged();
    } catch (const std::exception& e) {
        // A failure while switching is told to the user and then thrown on; the message says the
        // application ends.
        ShowMessage(std::string(e.what()) + "\n\n" +
                    "Make sure you have file read/write permissions to the database and to the program directories." +
                    "\n\n" + "Application will now terminate.");
        throw;
    }
}
