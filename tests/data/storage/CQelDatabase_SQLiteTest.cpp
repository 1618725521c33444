/*
 * Tests for the SQLite-backed database class: opening, creating and refusing files, and how every
 * call fails once the handle is closed. Also covers ID allocation, attaching other files, keys,
 * and the busy retry limit. The change-detection fixture opens two connections on one file and
 * installs counting triggers on three tables through each. Writes go through the raw handle and
 * bypass the class, and IsUnchanged is then polled to check that each foreign change is reported
 * exactly once.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "CQelDatabase_SQLite.h"
#include "NotificationRecorder.h"
#include "QelSchema.h"
#include "SqliteTestFile.h"

namespace {

std::unique_ptr<CQelDatabase_SQLite> OpenCopy(const SqliteTestFile& file)
{
    // Each call builds its own connection, so two calls on one file behave like two running copies
    // of the program.
    auto copy = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    // EXPECT rather than ASSERT, because gtest's ASSERT needs a void function; a failed open still
    // returns the unopened object.
    EXPECT_TRUE(copy->Open(file.PathText()));
    return copy;
}

bool Write(CaQelDatabase& db, const std::string& sql)
{
    // sqlite3_exec runs every statement in the text in turn, and any failure, SQLITE_BUSY
    // included, gives false.
    return sqlite3_exec(db.GetHandle(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// How many of this process's descriptors are open on the file.
int OpenDescriptorsOf(const std::filesystem::path& file)
{
    int count = 0;
    // Linux only: each entry in /proc/self/fd is a symlink to whatever that descriptor has open.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // Taken by reference so a descriptor that vanishes mid-scan, such as the iterator's own,
        // gives an empty path and no exception.
        std::error_code error;
        count += std::filesystem::read_symlink(entry.path(), error) == file;
    }
    return count;
}

TEST(CQelDatabase_SQLiteTest, OpensAMissingFileAsAnEmptyDatabase)
{
    SqliteTestFile file;
    CQelDatabase_SQLite db("Qel Database v.3.0");
    ASSERT_TRUE(db.Open(file.PathText()));
    EXPECT_TRUE(std::filesystem::exists(file.Path()));
    EXPECT_EQ(db.GetPath(), file.PathText());
    EXPECT_NE(db.GetHandle(), nullptr);
    EXPECT_EQ(db.GetVersion(), std::string(sqlite3_libversion()));
    // TableExists returns 0 for a present table, 1 for an absent one, and -1 when it cannot tell.
    // So a new file gets none of the schema's tables.
    for (const QelTable& table : kQelTables)
        EXPECT_EQ(db.TableExists(table.name), 1) << table.name;
    EXPECT_TRUE(db.CanRead());
    EXPECT_TRUE(db.IsUnchanged());

    std::string report;
    EXPECT_TRUE(db.IntegrityCheck(report));
    // A sound file yields the single row "ok", stored with a trailing newline.
    EXPECT_EQ(report, "ok\n");
    EXPECT_EQ(db.GetUserVersion(), "0");
    EXPECT_TRUE(db.Vacuum());
}

TEST(CQelDatabase_SQLiteTest, WithoutAnOpenFileEveryOperationFails)
{
    SqliteTestFile file;
    CQelDatabase_SQLite db("Temp Qel Database");
    ASSERT_TRUE(db.Open(file.PathText()));
    // A statement still running does not keep the handle, nor the file open
    // once the statement ends.
    sqlite3_stmt* running = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.GetHandle(), "SELECT 1 UNION SELECT 2", -1, &running, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(running), SQLITE_ROW);
    db.Close();
    EXPECT_EQ(db.GetHandle(), nullptr);
    sqlite3_finalize(running);
    EXPECT_EQ(OpenDescriptorsOf(file.Path()), 0);
    db.Close(); // closing twice is harmless
    std::string report;
    EXPECT_EQ(db.GetHandle(), nullptr);
    // Without a handle, results that are numbers use -1 or 0 as failure, texts use nullopt, and
    // the rest return false.
    EXPECT_EQ(db.TableExists("Groups"), -1);
    EXPECT_EQ(db.NextID("Groups"), 0);
    EXPECT_EQ(db.InstallChangeCounter("Groups"), -1);
    EXPECT_EQ(db.GetVersion(), std::nullopt);
    EXPECT_FALSE(db.IntegrityCheck(report));
    EXPECT_FALSE(db.Vacuum());
    EXPECT_EQ(db.GetUserVersion(), std::nullopt);
    EXPECT_FALSE(db.Attach(file.PathText(), "other"));
    EXPECT_FALSE(db.BeginTransaction());
    EXPECT_FALSE(db.Commit());
    EXPECT_FALSE(db.CanRead());
}

TEST(CQelDatabase_SQLiteTest, RefusesWhatItCannotOpenAndLeavesItAlone)
{
    SqliteTestFile file("not-a-database.s3db");
    const std::string text(3000, 'x');
    file.Folder().Write("not-a-database.s3db", text);

    CQelDatabase_SQLite db("Qel Database v.3.0");
    EXPECT_FALSE(db.Open(file.PathText()));
    EXPECT_EQ(db.GetHandle(), nullptr);
    EXPECT_EQ(file.Folder().Read("not-a-database.s3db"), text);

    // Open does not create missing folders.
    EXPECT_FALSE(db.Open((file.Folder() / "no-such-folder/qel.s3db").string()));
    EXPECT_EQ(db.GetHandle(), nullptr);
}

TEST(CQelDatabase_SQLiteTest, ExpandsTheSharedDataFolderToken)
{
    SqliteTestFile file;
    std::filesystem::create_directory(file.Folder() / "QelDB30");
    const char* previous = std::getenv("ALLUSERSPROFILE");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string saved = previous ? previous : "";
    setenv("ALLUSERSPROFILE", file.Folder().Path().c_str(), 1);

    CQelDatabase_SQLite db("Qel Database v.3.0");
    const bool opened = db.Open("%ALLUSERSPROFILE%\\QelDB30\\qel.s3db");
    // The environment is restored before any ASSERT, so a failure cannot leak the override into
    // later tests.
    if (previous)
        setenv("ALLUSERSPROFILE", saved.c_str(), 1);
    else
        unsetenv("ALLUSERSPROFILE");

    ASSERT_TRUE(opened);
    // The token is replaced by the variable's value and the backslashes become path separators.
    EXPECT_EQ(db.GetPath(), (file.Folder() / "QelDB30/qel.s3db").string());
    EXPECT_TRUE(std::filesystem::exists(file.Folder() / "QelDB30/qel.s3db"));
}

TEST(CQelDatabase_SQLiteTest, NextIdFollowsTheLargestId)
{
    SqliteTestFile file;
    file.Exec(std::string(kCreateGroups) + kCreatePersons + kCreateTests);
    file.Exec("INSERT INTO Persons (ID) VALUES (41); INSERT INTO Persons (ID) VALUES (7);"
              "INSERT INTO KorvelQVXTests (ID) VALUES (2147483647);");
    auto db = OpenCopy(file);
    struct Case {
        const char* table;
        int next;
    };
    const Case cases[] = {
        {"GROUPS", 1},           // empty table; names compare as the engine compares them
        {"Persons", 42},
        {"KorvelQVXTests", 0},   // no ID left
        {"Missing", 0},
        {"Groups\" ; DROP TABLE Persons; --", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db->NextID(c.table), c.next) << c.table;
    EXPECT_EQ(db->TableExists("Persons"), 0);
    EXPECT_EQ(db->TableExists("persons"), 0);
    EXPECT_EQ(db->TableExists("Person"), 1);
}

// Two running copies of the program on one file.
class ChangeDetectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file.Exec(std::string(kCreateGroups) + kCreatePersons + kCreateTests);
        a = OpenCopy(file);
        b = OpenCopy(file);
        // Both copies succeed with 0, so the triggers belong to each connection rather than to the
        // file.
        for (CQelDatabase_SQLite* copy : {a.get(), b.get()})
            for (const char* table : {kGroupsTable, kPersonsTable, kTestsTable})
                ASSERT_EQ(copy->InstallChangeCounter(table), 0);
        ASSERT_TRUE(a->IsUnchanged());
        ASSERT_TRUE(b->IsUnchanged());
    }

    SqliteTestFile file;
    std::unique_ptr<CQelDatabase_SQLite> a;
    std::unique_ptr<CQelDatabase_SQLite> b;
};

TEST_F(ChangeDetectionTest, ACopySeesAnotherCopysChangesOnceAndNotItsOwn)
{
    const char* writes[] = {
        "INSERT INTO Persons (ID, LastName) VALUES (1, 'Doe')",
        "UPDATE Persons SET LastName = 'Roe'",
        "INSERT INTO Groups (ID) VALUES (1)",
        "INSERT INTO KorvelQVXTests (ID) VALUES (1)",
        "DELETE FROM Persons",
    };
    // Each write by a must show up in b's first poll only, and never in a's own poll.
    for (const char* sql : writes) {
        ASSERT_TRUE(Write(*a, sql)) << sql;
        EXPECT_FALSE(b->IsUnchanged()) << sql;
        EXPECT_TRUE(b->IsUnchanged()) << sql;
        EXPECT_TRUE(a->IsUnchanged()) << sql;
    }
    // Five writes by a leave the shared counter at 5.
    EXPECT_EQ(file.QueryInt("SELECT n FROM counter_table"), 5);
}

TEST_F(ChangeDetectionTest, ChangesOfOtherTablesAreNotCounted)
{
    file.Exec(kCreateProtocol);
    // No trigger was installed on this table, so the write leaves the counter alone.
    ASSERT_TRUE(Write(*a, "INSERT INTO KorvelQVXProtocol (ID) VALUES (1)"));
    EXPECT_TRUE(b->IsUnchanged());
    EXPECT_TRUE(a->IsUnchanged());
}

TEST_F(ChangeDetectionTest, InstallingTwiceFailsAndTheTriggersKeepCounting)
{
    // The same connection cannot install again (-1), yet its earlier triggers still fire.
    EXPECT_EQ(a->InstallChangeCounter(kPersonsTable), -1);
    ASSERT_TRUE(Write(*a, "INSERT INTO Persons (ID) VALUES (1)"));
    EXPECT_EQ(file.QueryInt("SELECT n FROM counter_table"), 1);
    EXPECT_FALSE(b->IsUnchanged());
    EXPECT_TRUE(a->IsUnchanged());
}

TEST_F(ChangeDetectionTest, AnotherProcessUpdatingTheCounterIsSeen)
{
    // An outside process that bumps the counter itself is seen too, so detection reads the count
    // from the file.
    RunSqliteTool(file.Path(), "INSERT INTO Persons (ID) VALUES (9); UPDATE counter_table SET n = n + 1;");
    EXPECT_FALSE(a->IsUnchanged());
    EXPECT_TRUE(a->IsUnchanged());
    EXPECT_EQ(RunSqliteTool(file.Path(), "SELECT ID FROM Persons;"), "9\n");
}

// Own writes that never reach the file must not count: the next single
// change of another copy would then look like no change at all.
TEST_F(ChangeDetectionTest, AWriteThatIsRolledBackIsNotCounted)
{
    const char* rolledBack[] = {
        "BEGIN; INSERT INTO Persons (LastName) VALUES ('ours'); ROLLBACK;",
        "BEGIN; INSERT INTO Groups (Name) VALUES ('ours'); UPDATE Persons SET LastName = 'x'; ROLLBACK;",
    };
    for (const char* sql : rolledBack) {
        ASSERT_TRUE(Write(*a, sql)) << sql;
        ASSERT_TRUE(Write(*b, "INSERT INTO Persons (LastName) VALUES ('theirs')"));
        EXPECT_FALSE(a->IsUnchanged()) << sql;
        EXPECT_TRUE(a->IsUnchanged()) << sql;
    }
}

TEST_F(ChangeDetectionTest, AWriteWhoseCommitFailsCountsOnlyWhenItIsCommittedLater)
{
    a->SetBusyRetryLimit(20);
    for (const char* end : {"ROLLBACK", "COMMIT"}) {
        SCOPED_TRACE(end);
        file.Exec("BEGIN; SELECT COUNT(*) FROM Persons;"); // a reader keeps us from committing
        ASSERT_TRUE(Write(*a, "BEGIN IMMEDIATE; INSERT INTO Persons (LastName) VALUES ('ours');"));
        EXPECT_FALSE(Write(*a, "COMMIT"));
        file.Exec("COMMIT");
        // The failed COMMIT leaves the transaction open, and this pass either drops it or retries
        // the commit. In both passes, b's single later write must still be reported exactly once.
        ASSERT_TRUE(Write(*a, end));
        ASSERT_TRUE(Write(*b, "INSERT INTO Persons (LastName) VALUES ('theirs')"));
        EXPECT_FALSE(a->IsUnchanged());
        EXPECT_TRUE(a->IsUnchanged());
    }
    // Only the COMMIT pass stored its row.
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM Persons WHERE LastName = 'ours'"), 1);
}

TEST_F(ChangeDetectionTest, ThePollDoesNotWaitWhileAnotherProgramLocksTheFile)
{
    a->SetBusyRetryLimit(5000);
    ASSERT_TRUE(Write(*b, "INSERT INTO Persons (LastName) VALUES ('theirs')"));
    file.Exec("BEGIN EXCLUSIVE");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(a->IsUnchanged()); // cannot tell now; the change stays for the next poll
    // Half the busy limit: a poll that waited for the lock would take all of it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    file.Exec("COMMIT");
    EXPECT_FALSE(a->IsUnchanged());
    EXPECT_TRUE(a->IsUnchanged());
}

// Each connection keeps its own count: counters of 3 and 8 on two files do not disturb each other.
TEST(CQelDatabase_SQLiteChangeTest, TheCountBelongsToItsConnection)
{
    SqliteTestFile working;
    SqliteTestFile other("other.s3db");
    working.Exec(std::string(kCreateCounterTable) + "INSERT INTO counter_table VALUES(3);");
    other.Exec(std::string(kCreateCounterTable) + "INSERT INTO counter_table VALUES(8);");
    auto db = OpenCopy(working);
    auto temp = OpenCopy(other);
    EXPECT_TRUE(db->IsUnchanged()); // opening another file does not make this one look changed
    EXPECT_TRUE(temp->IsUnchanged());
}

TEST(CQelDatabase_SQLiteChangeTest, TheCounterTableIsCreatedOnceWithItsRow)
{
    SqliteTestFile file;
    file.Exec(std::string(kCreateGroups) + kCreatePersons);
    auto a = OpenCopy(file);
    auto b = OpenCopy(file);
    // b created the table after a looked: a must go on with its triggers.
    EXPECT_EQ(b->InstallChangeCounter(kGroupsTable), 0);
    EXPECT_EQ(a->InstallChangeCounter(kPersonsTable), 0);
    EXPECT_EQ(file.QueryText("SELECT group_concat(n) FROM counter_table"), "0");
    ASSERT_TRUE(Write(*b, "INSERT INTO Groups (ID) VALUES (1)"));
    ASSERT_TRUE(Write(*a, "INSERT INTO Persons (ID) VALUES (1)"));
    // Each copy's one write through its own trigger adds one, giving 2.
    EXPECT_EQ(file.QueryInt("SELECT n FROM counter_table"), 2);
}

TEST(CQelDatabase_SQLiteBusyTest, AFileLockedBeyondTheLimitFailsTheStatement)
{
    SqliteTestFile file;
    file.Exec(std::string(kCreatePersons));
    CQelDatabase_SQLite db("Qel Database v.3.0");
    db.SetBusyRetryLimit(20);
    ASSERT_TRUE(db.Open(file.PathText()));

    file.Exec("BEGIN EXCLUSIVE");
    EXPECT_FALSE(Write(db, "INSERT INTO Persons (ID) VALUES (1)"));
    // Past the busy limit, NextID fails with 0 and TableExists with -1, which is distinct from 1
    // for a missing table. Both recover once the lock is released.
    EXPECT_EQ(db.NextID("Persons"), 0);
    EXPECT_EQ(db.TableExists("Persons"), -1); // not "missing"
    file.Exec("COMMIT");

    EXPECT_EQ(db.NextID("Persons"), 1);
    EXPECT_EQ(db.TableExists("Persons"), 0);
    EXPECT_TRUE(Write(db, "INSERT INTO Persons (ID) VALUES (1)"));
}

TEST(CQelDatabase_SQLiteAttachTest, AttachesByBoundPathAndCheckedAlias)
{
    SqliteTestFile file;
    // The quote and semicolon in the file name only work if the path is bound as a parameter, not
    // pasted into SQL.
    SqliteTestFile other("it's; DETACH x.s3db");
    other.Exec("CREATE TABLE Groups (ID integer)");
    auto db = OpenCopy(file);

    // Aliases that are empty or contain non-identifier text are refused before any attach.
    EXPECT_FALSE(db->Attach(other.PathText(), "x; DROP TABLE y"));
    EXPECT_FALSE(db->Attach(other.PathText(), ""));
    ASSERT_TRUE(db->Attach(other.PathText(), "sync"));
    EXPECT_TRUE(Write(*db, "INSERT INTO sync.Groups VALUES (1)"));
    EXPECT_FALSE(db->Attach(other.PathText(), "sync")); // alias already in use
    EXPECT_TRUE(db->Detach("sync"));
    EXPECT_FALSE(db->Detach("sync"));
    EXPECT_FALSE(db->Attach((file.Folder() / "missing/x.s3db").string(), "gone"));
    EXPECT_EQ(other.QueryInt("SELECT COUNT(*) FROM Groups"), 1);
}

TEST(CQelDatabase_SQLiteKeyTest, KeysAreKeptButNoFileIsEverEncrypted)
{
    NotificationRecorder recorder;
    SqliteTestFile file;
    CQelDatabase_SQLite db("Qel Database v.3.0");
    EXPECT_FALSE(db.HasKey());
    EXPECT_TRUE(db.GetKey().empty());

    const unsigned char key[] = {1, 2, 3};
    // A null key is accepted as a no-op and stores nothing.
    EXPECT_TRUE(db.SetKey(nullptr, 3)); // does nothing
    EXPECT_FALSE(db.HasKey());
    EXPECT_TRUE(db.SetKey(key, 3));
    EXPECT_TRUE(db.HasKey());
    EXPECT_EQ(db.GetKey(), (std::vector<unsigned char>{1, 2, 3}));

    // With a key set, Open fails without even creating the file.
    EXPECT_FALSE(db.Open(file.PathText()));
    EXPECT_FALSE(std::filesystem::exists(file.Path()));
    EXPECT_TRUE(db.ClearKey());
    EXPECT_FALSE(db.HasKey());
    ASSERT_TRUE(db.Open(file.PathText()));
    // ChangeKey fails and leaves no key behind.
    EXPECT_FALSE(db.ChangeKey(key, 3));
    EXPECT_FALSE(db.HasKey());
    // Exactly two notices are recorded during the test, both with the same text.
    EXPECT_EQ(recorder.Texts(),
              (std::vector<std::string>{"encryption is not supported", "encryption is not supported"}));
}

} // namespace
