#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <string>
#include <vector>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "DefaultDatabase.h"
#include "MainBrowser.h"
#include "ModalDriver.h"
#include "SqliteTestFile.h"
#include "StartUpFixture.h"
#include "TProtocolSelectionForm.h"

namespace {

// The browser pane as the main window drives it during a reload.
class RecordingBrowser : public MainBrowser {
public:
    void EmptyTestContainer() override { calls.push_back("empty container"); }
    void SetContentsVisible(bool visible) override { calls.push_back(visible ? "show list" : "hide list"); }
    void RebuildTree(std::int32_t groupId, std::int32_t personId) override
    {
        calls.push_back("rebuild group " + std::to_string(groupId) + " person " + std::to_string(personId));
    }
    void ShowPersonView() override { calls.push_back("person view"); }
    void AddGroup() override {}
    void EditGroup() override {}
    void AddPerson() override {}
    void EditPerson() override {}
    void Remove() override {}
    void Analyse() override {}
    void Compare() override {}
    void ChangeDatabase() override {}
    void Synchronize() override {}

    std::vector<std::string> calls;
};

// Another program's connection to the same file, holding its locks.
class OtherProgram {
public:
    explicit OtherProgram(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~OtherProgram() { sqlite3_close(db_); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    void Exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

private:
    sqlite3* db_ = nullptr;
};

// A running program on a file that holds a group with one person, the
// person selected, and another program that writes the same file.
class ChangePollTest : public StartUpFixture {
protected:
    void SetUp() override
    {
        form = &StartOnDefaultData();
        ASSERT_TRUE(form->StartUpCompleted());
        form->InstallBrowser(nullptr, &browser);
        form->SetSelectedPerson(Manager().GetGroups().front().GetFirstPerson());
    }

    void TearDown() override { form->InstallBrowser(nullptr, nullptr); }

    static CQelBDataManager& Manager() { return CQelBDataManager::Instance(); }

    std::size_t CachedPersons() { return Manager().GetGroups().front().GetPersons().size(); }

    // What another running copy does when it adds a person: the row and
    // the shared change counter.
    void AnotherCopyAddsAPerson()
    {
        RunSqliteTool(WorkingPath(), "INSERT INTO Persons (LastName, FirstName, GroupID) VALUES ('Other', 'Copy', 1);"
                                     "UPDATE counter_table SET n = n + 1;");
    }

    const std::vector<std::string> reload{"empty container", "hide list", "rebuild group -1 person 1", "show list"};
    RecordingBrowser browser;
    TMainForm* form = nullptr;
};

TEST_F(ChangePollTest, AForeignChangeReloadsOnceKeepingTheSelectionByID)
{
    AnotherCopyAddsAPerson();
    form->TriggerTimerTimer();
    EXPECT_EQ(browser.calls, reload);
    EXPECT_EQ(CachedPersons(), 2u);
    EXPECT_EQ(form->SelectedPerson(), nullptr); // the tree selects the rebuilt person anew

    browser.calls.clear();
    form->TriggerTimerTimer();
    EXPECT_TRUE(browser.calls.empty());
}

// Another program may store a group or person with ID 0: no selection is -1.
TEST_F(ChangePollTest, AReloadWithoutASelectionHandsMinusOneForBoth)
{
    form->SetSelectedPerson(nullptr);
    AnotherCopyAddsAPerson();
    form->TriggerTimerTimer();
    EXPECT_EQ(browser.calls,
              (std::vector<std::string>{"empty container", "hide list", "rebuild group -1 person -1", "show list"}));
}

TEST_F(ChangePollTest, NoReloadWhileAModalDialogOrAPopupIsOpenTheNextFreeTickCatchesUp)
{
    AnotherCopyAddsAPerson();
    QMessageBox box(QMessageBox::Question, "Korvel QVX", "Delete?", QMessageBox::Yes | QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    form->TriggerTimerTimer();
    box.hide();
    QMenu menu;
    menu.addAction("Remove");
    menu.popup(QPoint(10, 10));
    form->TriggerTimerTimer();
    EXPECT_TRUE(browser.calls.empty());
    EXPECT_EQ(CachedPersons(), 1u);
    menu.hide();

    form->TriggerTimerTimer();
    EXPECT_EQ(browser.calls, reload);
    EXPECT_EQ(CachedPersons(), 2u);
}

TEST_F(ChangePollTest, AfterOurAddFailsAtCommitAForeignChangeIsStillSeen)
{
    dynamic_cast<CQelDatabase_SQLite&>(*Manager().GetDatabase()).SetBusyRetryLimit(20);
    {
        OtherProgram reader(WorkingPath());
        reader.Exec("BEGIN; SELECT COUNT(*) FROM Persons;");
        CQelPerson person(&Manager().GetGroups().front());
        person.SetLastName("Ours");
        EXPECT_EQ(Manager().AddPerson(person), nullptr);
        reader.Exec("COMMIT");
    }
    ASSERT_FALSE(notifications_.Texts().empty()); // the user was told the add failed

    AnotherCopyAddsAPerson();
    form->TriggerTimerTimer();
    EXPECT_EQ(browser.calls, reload);
    EXPECT_EQ(CachedPersons(), 2u);
}

TEST_F(ChangePollTest, ATickWhileAnotherProgramLocksTheFileReturnsAtOnce)
{
    dynamic_cast<CQelDatabase_SQLite&>(*Manager().GetDatabase()).SetBusyRetryLimit(5000);
    AnotherCopyAddsAPerson();
    OtherProgram locker(WorkingPath());
    locker.Exec("BEGIN EXCLUSIVE");
    const auto start = std::chrono::steady_clock::now();
    form->TriggerTimerTimer();
    // Half the busy limit: a tick that waited for the lock would take all of it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_TRUE(browser.calls.empty());
    locker.Exec("COMMIT");

    form->TriggerTimerTimer();
    EXPECT_EQ(browser.calls, reload);
}

TEST_F(ChangePollTest, RunTestCancelledInTheStartDialogLeavesThePollRunning)
{
    bool asked = false;
    WhenModalIs<TProtocolSelectionForm>([&](TProtocolSelectionForm& dialog) {
        asked = true;
        dialog.reject();
    });
    form->findChild<QAction*>("WingateTestMenuItme")->trigger();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(form->findChild<QTimer*>("TriggerTimer")->isActive());
    EXPECT_TRUE(browser.calls.empty()); // no person view after a cancel
}

} // namespace
