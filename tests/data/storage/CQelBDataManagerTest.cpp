#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "FileVersion.h"
#include "MessageTimeRecorder.h"
#include "NotificationRecorder.h"
#include "SqliteTestFile.h"

namespace {

// A manager on a fresh file; file's own connection plays another running copy.
class CQelBDataManagerTest : public ::testing::Test {
protected:
    std::unique_ptr<CQelBDataManager> Open()
    {
        auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
        database->SetBusyRetryLimit(20);
        EXPECT_TRUE(database->Open(file.PathText()));
        return std::make_unique<CQelBDataManager>(std::move(database));
    }

    // Drops the manager and loads the file anew, as a restart would.
    void Restart()
    {
        manager.reset();
        manager = Open();
    }

    void Run(const std::string& sql)
    {
        ASSERT_EQ(sqlite3_exec(manager->GetDatabase()->GetHandle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }

    CQelGroup* AddGroup(const std::string& name)
    {
        CQelGroup group;
        group.SetName(name);
        return manager->AddGroup(group);
    }

    CQelPerson* AddPerson(CQelGroup& group, const std::string& lastName)
    {
        CQelPerson person(&group);
        person.SetLastName(lastName);
        person.SetFirstName("Anna");
        return manager->AddPerson(person);
    }

    CQelTest* AddTest(CQelPerson& person, const std::string& name, int bouts = 0,
                      const CQelProtocol* protocol = nullptr)
    {
        CQelTest test(&person);
        test.SetName(name);
        test.SetProtocol(protocol);
        for (int i = 0; i < bouts; ++i) {
            CQelBout bout;
            bout.SetExecuteNumber(i);
            bout.SetBrakeWeight(5.0 + i);
            bout.SetFlyWheelLog({100, 200 + i});
            test.AddBout(bout);
        }
        return manager->AddTest(test);
    }

    CQelProtocol* AddProtocol(const std::string& name)
    {
        CQelProtocol protocol;
        protocol.SetName(name);
        protocol.SetBrakeWeights({7.5, 8.0});
        return manager->AddProtocol(protocol);
    }

    std::int64_t Count(const std::string& tableAndCondition)
    {
        return file.QueryInt("SELECT COUNT(*) FROM " + tableAndCondition);
    }

    // One message holding told, or none for an empty told, shown once the
    // file was free for the other copies again.
    static void ExpectToldOnceTheFileIsFree(const MessageTimeRecorder& messages, const char* told)
    {
        EXPECT_TRUE(messages.shownInTransaction.empty());
        if (*told == '\0') {
            EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
        } else {
            ASSERT_EQ(messages.texts.size(), 1u);
            EXPECT_NE(messages.texts.front().find(told), std::string::npos) << messages.texts.front();
        }
    }

    NotificationRecorder recorder;
    SqliteTestFile file;
    std::unique_ptr<CQelBDataManager> manager = Open();
};

TEST_F(CQelBDataManagerTest, NewFileGetsEveryTableAndRegistersThisProgramOnce)
{
    for (const char* table : {"Groups", "Persons", "SoftwareVersion", "TestReferences", "KorvelQVXTests",
                              "KorvelQVXTestSettings", "KorvelQVXTestSetup", "KorvelQVXProtocol", "KorvelQVXBouts"})
        EXPECT_EQ(Count(std::string("sqlite_master WHERE type = 'table' AND name = '") + table + "'"), 1) << table;
    EXPECT_EQ(FileVersion(), "1.0.0.0");
    EXPECT_EQ(file.QueryText("SELECT Version FROM SoftwareVersion WHERE Software = 'Korvel QVX Software'"),
              FileVersion());
    EXPECT_EQ(Count("TestReferences WHERE Software = 'Korvel QVX Software' AND TableName = 'KorvelQVXTests' "
                    "AND ID = 1 AND Created > 0"),
              1);
    EXPECT_TRUE(manager->GetGroups().empty());
    EXPECT_TRUE(manager->GetProtocols().empty());
    EXPECT_TRUE(manager->GetTestSetups().empty());
    EXPECT_EQ(manager->CountPersons(), 0);
    EXPECT_EQ(manager->CountTests(), 0);

    // The same version again: nothing is written.
    file.Exec("UPDATE SoftwareVersion SET LastChange = 1");
    Restart();
    EXPECT_EQ(Count("SoftwareVersion"), 1);
    EXPECT_EQ(file.QueryText("SELECT LastChange FROM SoftwareVersion"), "1.0");
    EXPECT_EQ(Count("TestReferences"), 1);

    // Another version is replaced by ours, in the same row.
    file.Exec("UPDATE SoftwareVersion SET Version = '0.9.0.0'");
    Restart();
    EXPECT_EQ(Count("SoftwareVersion"), 1);
    EXPECT_EQ(file.QueryText("SELECT Version FROM SoftwareVersion"), FileVersion());
    EXPECT_NE(file.QueryText("SELECT LastChange FROM SoftwareVersion"), "1.0");
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(CQelBDataManagerTest, FileOfAnOlderVersionGetsItsColumnsOnce)
{
    manager.reset();
    SqliteTestFile old("old.s3db");
    old.Exec(std::string(kOlderLayoutTables) +
             "INSERT INTO Groups (ID, Name) VALUES (1, 'Club');"
             "INSERT INTO Persons (ID, LastName, GroupID) VALUES (1, 'Old', 1);"
             "INSERT INTO KorvelQVXTests (ID, PersonID, Name, Created) VALUES (1, 1, 'Wingate', 41000.5);"
             "INSERT INTO KorvelQVXTestSettings VALUES (1, 4, 30, 5000);"
             "INSERT INTO KorvelQVXBouts (ExecuteNumber, TestID) VALUES (0, 1);");
    const auto open = [&] {
        auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
        EXPECT_TRUE(database->Open(old.PathText()));
        return std::make_unique<CQelBDataManager>(std::move(database));
    };
    manager = open();

    EXPECT_EQ(old.QueryText("SELECT ProtocolID || '/' || SamplingMagnets FROM KorvelQVXTests"), "0/1");
    EXPECT_EQ(old.QueryText("SELECT PersonWeight || '/' || StartFoot FROM KorvelQVXTestSettings"), "0.0/0");
    EXPECT_EQ(old.QueryText("SELECT Created FROM KorvelQVXBouts"), "0.0");
    CQelPerson& person = *manager->GetFirstGroup()->GetFirstPerson();
    ASSERT_EQ(manager->GetTests(person).size(), 1u);
    EXPECT_EQ(manager->GetTests(person).front().GetSamplingMagnets(), 2692);

    const std::string schema = old.QueryText("SELECT group_concat(sql, ';') FROM sqlite_master");
    const std::int64_t schemaVersion = old.QueryInt("PRAGMA schema_version");
    manager.reset();
    manager = open();
    EXPECT_EQ(old.QueryText("SELECT group_concat(sql, ';') FROM sqlite_master"), schema);
    EXPECT_EQ(old.QueryInt("PRAGMA schema_version"), schemaVersion);
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(CQelBDataManagerTest, LoadsEveryTableInOnePassInTheOrderOfNames)
{
    file.Exec("INSERT INTO Groups (ID, Name) VALUES (1, 'Zeta'), (2, 'Alpha'), (3, 'Empty');"
              "INSERT INTO Persons (ID, LastName, GroupID) VALUES (1, 'Moss', 1), (2, 'Berg', 1), (3, 'Kim', 2),"
              " (4, 'Nobody', 99);"
              "INSERT INTO KorvelQVXProtocol (ID, Name) VALUES (4, 'Sprint'), (9, 'Repeat');"
              "INSERT INTO KorvelQVXTests (ID, PersonID, Name, ProtocolID) VALUES (1, 1, 'b', 9), (2, 2, 'x', 0),"
              " (3, 1, 'a', 4), (4, 1, 'b', 7), (5, 4, 'orphan', 0), (6, 77, 'orphan', 0);");
    Restart();

    std::vector<std::string> seen;
    for (CQelGroup* group = manager->GetFirstGroup(); group != nullptr; group = manager->GetNextGroup()) {
        for (CQelPerson* person = group->GetFirstPerson(); person != nullptr; person = group->GetNextPerson()) {
            std::string text = group->GetName() + "/" + person->GetLastName() + ":";
            for (const CQelTest& test : manager->GetTests(*person)) {
                EXPECT_EQ(test.GetPerson(), person);
                text += ' ' + std::to_string(test.GetID()) + test.GetName() + "@" +
                        (test.GetProtocol() ? test.GetProtocol()->GetName() : "-");
            }
            seen.push_back(text);
        }
        if (group->GetPersons().empty())
            seen.push_back(group->GetName() + "/");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Alpha/Kim:", "Empty/", "Zeta/Berg: 2x@-",
                                              "Zeta/Moss: 3a@Sprint 1b@Repeat 4b@-"}));
    EXPECT_EQ(manager->CountPersons(), 3);
    EXPECT_EQ(manager->CountTests(), 6);
}

// The tests are read in stored order and sorted by the program; the file's
// own ORDER BY Name, ID is the order they must come in.
TEST_F(CQelBDataManagerTest, EachPersonsTestsComeInTheOrderTheFileSortsNames)
{
    file.Exec("INSERT INTO Groups (ID, Name) VALUES (1, 'Club');"
              "INSERT INTO Persons (ID, LastName, GroupID) VALUES (1, 'Moss', 1), (2, 'Berg', 1);"
              "INSERT INTO KorvelQVXTests (ID, PersonID, Name) VALUES"
              " (1, 1, 'b'), (2, 1, 'B'), (3, 1, NULL), (4, 1, ''), (5, 1, 'b'), (6, 1, 'ab'),"
              " (7, 1, 'a'), (8, 1, CAST(x'C4' AS TEXT)), (9, 1, 'Z'), (10, 1, 'a b'), (11, 1, 10), (12, 1, 9),"
              " (13, 2, 'y'), (14, 1, x'41'), (15, 1, NULL), (16, 1, 'é'), (17, 1, 'e');");
    Restart();

    std::string loaded;
    CQelGroup* group = manager->GetFirstGroup();
    ASSERT_NE(group, nullptr);
    for (CQelPerson* person = group->GetFirstPerson(); person != nullptr; person = group->GetNextPerson()) {
        for (const CQelTest& test : manager->GetTests(*person)) {
            if (!loaded.empty())
                loaded += ',';
            loaded += std::to_string(test.GetID());
        }
    }
    EXPECT_EQ(loaded, file.QueryText("SELECT group_concat(ID) FROM (SELECT t.ID FROM KorvelQVXTests t"
                                     " JOIN Persons p ON p.ID = t.PersonID ORDER BY p.LastName, t.Name, t.ID)"));
}

// The count comes from the cache, which follows this program's own changes.
TEST_F(CQelBDataManagerTest, TestCountFollowsAddsAndDeletesAndKeepsOtherPersonsTests)
{
    file.Exec("INSERT INTO KorvelQVXTests (ID, PersonID, Name) VALUES (1, 77, 'orphan');");
    Restart();
    CQelPerson* person = AddPerson(*AddGroup("Club"), "Moss");
    CQelTest* first = AddTest(*person, "a", 1);
    AddTest(*person, "b");
    EXPECT_EQ(manager->CountTests(), 3);
    ASSERT_TRUE(manager->DeleteTest(*first));
    EXPECT_EQ(manager->CountTests(), 2);
    ASSERT_TRUE(manager->RemovePerson(*person));
    EXPECT_EQ(manager->CountTests(), Count("KorvelQVXTests"));
    EXPECT_EQ(manager->CountTests(), 1);
}

TEST_F(CQelBDataManagerTest, FailedInsertsCacheNothing)
{
    CQelGroup* group = AddGroup("Club");
    ASSERT_NE(group, nullptr);
    Run("PRAGMA query_only = 1");

    CQelGroup newGroup;
    EXPECT_EQ(manager->AddGroup(newGroup), nullptr);
    CQelPerson newPerson(group);
    EXPECT_EQ(manager->AddPerson(newPerson), nullptr);
    CQelProtocol newProtocol;
    EXPECT_EQ(manager->AddProtocol(newProtocol), nullptr);
    CQelTestSetup newSetup;
    EXPECT_FALSE(manager->AddTestSetup(newSetup));

    EXPECT_EQ(manager->GetGroups().size(), 1u);
    EXPECT_TRUE(group->GetPersons().empty());
    EXPECT_TRUE(manager->GetProtocols().empty());
    EXPECT_TRUE(manager->GetTestSetups().empty());
    EXPECT_FALSE(recorder.Texts().empty());
}

// A test is stored with all its bouts or not at all.
TEST_F(CQelBDataManagerTest, AddTestThatCannotBeStoredWhollyLeavesFileAndCacheAsTheyWere)
{
    struct Case {
        const char* trigger;
    };
    const Case cases[] = {
        {"CREATE TEMP TRIGGER refuse BEFORE INSERT ON KorvelQVXTests BEGIN SELECT RAISE(ABORT, 'no'); END"},
        {"CREATE TEMP TRIGGER refuse BEFORE INSERT ON KorvelQVXBouts WHEN NEW.ExecuteNumber = 1 "
         "BEGIN SELECT RAISE(ABORT, 'no'); END"},
    };
    CQelPerson* person = AddPerson(*AddGroup("Club"), "Moss");
    CQelTest* kept = AddTest(*person, "kept", 1);
    ASSERT_NE(kept, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        Run(c.trigger);
        CQelTest test(person);
        for (int i = 0; i < 2; ++i) {
            CQelBout bout;
            bout.SetExecuteNumber(i);
            test.AddBout(bout);
        }
        EXPECT_EQ(manager->AddTest(test), nullptr);
        EXPECT_EQ(test.GetID(), 0);
        EXPECT_EQ(test.GetCreated(), 0.0);
        Run("DROP TRIGGER refuse");

        EXPECT_EQ(Count("KorvelQVXTests"), 1);
        EXPECT_EQ(Count("KorvelQVXBouts"), 1);
        ASSERT_EQ(manager->GetTests(*person).size(), 1u);
        EXPECT_EQ(&manager->GetTests(*person).front(), kept);
    }
    // The file takes the next test as usual.
    ASSERT_NE(AddTest(*person, "next", 2), nullptr);
    EXPECT_EQ(Count("KorvelQVXBouts WHERE TestID = 2"), 2);
}

TEST_F(CQelBDataManagerTest, AddTestWhoseTransactionFailsSaysWhy)
{
    CQelPerson* person = AddPerson(*AddGroup("Club"), "Moss");
    recorder.Clear();
    // Another program locks the file: first before our transaction begins,
    // then as a reader that keeps us from committing.
    for (const char* lock : {"BEGIN EXCLUSIVE", "BEGIN; SELECT COUNT(*) FROM KorvelQVXTests;"}) {
        SCOPED_TRACE(lock);
        file.Exec(lock);
        EXPECT_EQ(AddTest(*person, "locked", 1), nullptr);
        file.Exec("COMMIT");
        ASSERT_FALSE(recorder.Texts().empty());
        EXPECT_EQ(recorder.Texts().back(), "database is locked");
        recorder.Clear();
        EXPECT_EQ(Count("KorvelQVXTests"), 0);
        EXPECT_TRUE(manager->GetTests(*person).empty());
    }
}

// Another program's reader holds the commit of each write up beyond the
// busy limit: the write fails, the file and the cache stay as they were, and
// the user is told why once this copy has let the file go, so that the other
// copies need not wait while the message is read.
TEST_F(CQelBDataManagerTest, AWriteWhoseCommitIsHeldUpSaysWhyOnceTheFileIsFree)
{
    CQelPerson* anna = AddPerson(*AddGroup("Club"), "Moss");
    CQelGroup* team = AddGroup("Team");
    const std::pair<const char*, std::function<bool()>> writes[] = {
        {"AddGroup", [&] { return AddGroup("Runners") != nullptr; }},
        {"AddProtocol", [&] { return AddProtocol("Double sprint") != nullptr; }},
        {"AddTest", [&] { return AddTest(*anna, "Held", 1) != nullptr; }},
        {"RemoveGroup", [&] { return manager->RemoveGroup(*team); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        MessageTimeRecorder messages(*manager->GetDatabase());
        file.Exec("BEGIN; SELECT COUNT(*) FROM Groups;");
        EXPECT_FALSE(write());
        file.Exec("COMMIT");
        EXPECT_EQ(messages.texts, std::vector<std::string>{"database is locked"});
        EXPECT_TRUE(messages.shownInTransaction.empty());
    }
    EXPECT_EQ(Count("Groups"), 2);
    EXPECT_EQ(Count("KorvelQVXProtocol") + Count("KorvelQVXTests"), 0);
    EXPECT_EQ(manager->GetGroups().size(), 2u);
    EXPECT_TRUE(manager->GetProtocols().empty());
    EXPECT_TRUE(manager->GetTests(*anna).empty());
}

TEST_F(CQelBDataManagerTest, StoredTestAndItsBoutsBelongToTheCachedCopy)
{
    CQelPerson* person = AddPerson(*AddGroup("Club"), "Moss");
    CQelProtocol* protocol = AddProtocol("Sprint");
    // A transaction of the caller's own stays open around the test.
    EXPECT_EQ(manager->BeginTransaction(), SQLITE_OK);
    EXPECT_NE(manager->BeginTransaction(), SQLITE_OK);
    CQelTest* test = AddTest(*person, "Wingate", 2, protocol);
    EXPECT_EQ(manager->EndTransaction(), SQLITE_OK);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(&manager->GetTests(*person).back(), test);
    for (const CQelBout& bout : test->GetBouts())
        EXPECT_EQ(bout.GetTest(), test);
    EXPECT_EQ(Count("KorvelQVXBouts WHERE TestID = " + std::to_string(test->GetID())), 2);

    Restart();
    CQelPerson& loaded = *manager->GetFirstGroup()->GetFirstPerson();
    CQelTest& stored = manager->GetTests(loaded).front();
    EXPECT_EQ(stored.GetProtocol(), &manager->GetProtocols().front());
    EXPECT_TRUE(stored.GetBouts().empty());
    EXPECT_EQ(manager->LoadBouts(stored), 1);
    EXPECT_EQ(manager->LoadBouts(stored), 1);
    ASSERT_EQ(stored.GetBouts().size(), 2u);
    EXPECT_EQ(stored.GetBouts()[1].GetFlyWheelLog(), (FlyWheelLog{100, 201}));
}

TEST_F(CQelBDataManagerTest, GetTestsOfAPersonWithoutTestsIsOneLastingEmptyList)
{
    CQelPerson* person = AddPerson(*AddGroup("Club"), "Moss");
    std::list<CQelTest>& tests = manager->GetTests(*person);
    EXPECT_TRUE(tests.empty());
    AddPerson(*person->GetGroup(), "Berg");
    EXPECT_EQ(&manager->GetTests(*person), &tests);
}

TEST_F(CQelBDataManagerTest, DeletingAnUnopenedTestDeletesItsBoutsSoAReusedIdStartsClean)
{
    CQelPerson* person = AddPerson(*AddGroup("Club"), "Moss");
    AddTest(*person, "first", 1);
    AddTest(*person, "newest", 2);
    Restart();
    person = manager->GetFirstGroup()->GetFirstPerson();
    CQelTest& newest = manager->GetTests(*person).back();
    ASSERT_EQ(newest.GetID(), 2);
    ASSERT_TRUE(newest.GetBouts().empty());

    EXPECT_TRUE(manager->DeleteTest(newest));
    EXPECT_EQ(Count("KorvelQVXBouts WHERE TestID = 2"), 0);
    EXPECT_EQ(Count("KorvelQVXBouts"), 1);

    CQelTest* reused = AddTest(*person, "again", 1);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(reused->GetID(), 2);
    reused->SetBouts({});
    EXPECT_EQ(manager->LoadBouts(*reused), 1);
    EXPECT_EQ(reused->GetBouts().size(), 1u);
}

TEST_F(CQelBDataManagerTest, DeletingTwoTestsOfAPersonDeletesExactlyThose)
{
    CQelPerson* person = AddPerson(*AddGroup("Club"), "Moss");
    std::vector<CQelTest*> tests;
    for (const char* name : {"a", "b", "c", "d"})
        tests.push_back(AddTest(*person, name, 1));

    EXPECT_TRUE(manager->DeleteTest(*tests[1]));
    EXPECT_TRUE(manager->DeleteTest(*tests[2]));

    EXPECT_EQ(file.QueryText("SELECT group_concat(Name) FROM KorvelQVXTests"), "a,d");
    EXPECT_EQ(file.QueryText("SELECT group_concat(TestID) FROM KorvelQVXBouts"), "1,4");
    const std::list<CQelTest>& cached = manager->GetTests(*person);
    ASSERT_EQ(cached.size(), 2u);
    EXPECT_EQ(&cached.front(), tests[0]);
    EXPECT_EQ(&cached.back(), tests[3]);
}

TEST_F(CQelBDataManagerTest, HeldRecordsSurviveOtherChangesAndMovingTheTest)
{
    CQelGroup* group = AddGroup("Club");
    CQelPerson* anna = AddPerson(*group, "Moss");
    CQelPerson* ben = AddPerson(*group, "Berg");
    CQelProtocol* sprint = AddProtocol("Sprint");
    CQelProtocol* unused = AddProtocol("Unused");
    CQelTest* held = AddTest(*anna, "held", 2, sprint);
    CQelTest* other = AddTest(*anna, "other", 0, unused);
    ASSERT_TRUE(held && other);
    const CQelTest unchanged = *other;
    other->SetProtocol(nullptr);
    ASSERT_TRUE(manager->UpdateTest(*other, unchanged));

    // Adding and deleting other records.
    CQelProtocol* added = AddProtocol("Added");
    EXPECT_EQ(manager->CountProtocolTests(*unused), 0);
    EXPECT_TRUE(manager->DeleteProtocol(*unused));
    AddTest(*ben, "ben's", 1, added);
    EXPECT_TRUE(manager->DeleteTest(*other));
    EXPECT_TRUE(manager->RemovePerson(*AddPerson(*group, "Temp")));
    AddGroup("Another");

    // Moving the test to another person moves the object itself.
    const CQelTest annas = *held;
    held->SetPerson(ben);
    ASSERT_TRUE(manager->UpdateTest(*held, annas));
    EXPECT_TRUE(manager->GetTests(*anna).empty());
    ASSERT_EQ(manager->GetTests(*ben).size(), 2u);
    EXPECT_EQ(&manager->GetTests(*ben).back(), held);
    for (const CQelBout& bout : held->GetBouts())
        EXPECT_EQ(bout.GetTest(), held);

    EXPECT_EQ(held->GetName(), "held");
    EXPECT_EQ(held->GetProtocol(), sprint);
    EXPECT_EQ(sprint->GetName(), "Sprint");
    EXPECT_EQ(manager->GetTests(*ben).front().GetProtocol(), added);
    EXPECT_EQ(anna->GetLastName(), "Moss");
    EXPECT_EQ(&group->GetPersons().front(), anna);
    EXPECT_EQ(manager->GetProtocols().size(), 2u);
    EXPECT_EQ(Count("KorvelQVXTests WHERE PersonID = " + std::to_string(ben->GetID())), 2);
}

// The protocol dialog deletes a protocol that no stored test uses; a cached
// test may still point at it (another running copy changed the stored test),
// and then reads as it will after the next reload: without protocol.
TEST_F(CQelBDataManagerTest, DeletedProtocolLeavesNoCachedTestPointingAtIt)
{
    CQelPerson* person = AddPerson(*AddGroup("Club"), "Moss");
    CQelProtocol* sprint = AddProtocol("Sprint");
    CQelProtocol* kept = AddProtocol("Kept");
    CQelTest* test = AddTest(*person, "changed elsewhere", 0, sprint);
    CQelTest* other = AddTest(*person, "other", 0, kept);
    file.Exec("UPDATE KorvelQVXTests SET ProtocolID = 0 WHERE ID = " + std::to_string(test->GetID()));
    ASSERT_EQ(manager->CountProtocolTests(*sprint), 0);

    ASSERT_TRUE(manager->DeleteProtocol(*sprint));
    EXPECT_EQ(test->GetProtocol(), nullptr);
    EXPECT_EQ(other->GetProtocol(), kept);
}

TEST_F(CQelBDataManagerTest, RemovingTheNewestPersonLeavesNothingForTheNextOne)
{
    CQelGroup* group = AddGroup("Club");
    AddPerson(*group, "Older");
    CQelPerson* newest = AddPerson(*group, "Newest");
    const std::string id = std::to_string(newest->GetID());
    CQelTestSettings settings(newest);
    settings.SetSeatHeight(6);
    ASSERT_TRUE(manager->AddTestSettings(settings));
    ASSERT_NE(AddTest(*newest, "cached", 2), nullptr);

    ASSERT_TRUE(manager->RemovePerson(*newest));

    EXPECT_EQ(Count("Persons WHERE ID = " + id), 0);
    EXPECT_EQ(Count("KorvelQVXTests WHERE PersonID = " + id), 0);
    EXPECT_EQ(Count("KorvelQVXBouts"), 0);
    EXPECT_EQ(Count("KorvelQVXTestSettings WHERE PersonID = " + id), 0);
    EXPECT_EQ(group->GetPersons().size(), 1u);

    CQelPerson* next = AddPerson(*group, "Next");
    ASSERT_EQ(std::to_string(next->GetID()), id);
    CQelTestSettings nextSettings(next);
    EXPECT_EQ(manager->LoadTestSettings(nextSettings), CQelBDataManager::SettingsRead::NoRow);
    EXPECT_EQ(nextSettings.GetSeatHeight(), 0);
    EXPECT_TRUE(manager->GetTests(*next).empty());
    Restart();
    for (CQelPerson* person = manager->GetFirstGroup()->GetFirstPerson(); person != nullptr;
         person = manager->GetFirstGroup()->GetNextPerson())
        EXPECT_TRUE(manager->GetTests(*person).empty()) << person->GetLastName();
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(CQelBDataManagerTest, PersonWithTestsOfAnotherProductIsKeptWithEverything)
{
    CQelGroup* group = AddGroup("Club");
    CQelPerson* person = AddPerson(*group, "Moss");
    AddTest(*person, "ours", 1);
    const std::string id = std::to_string(person->GetID());
    file.Exec("CREATE TABLE OtherTests (ID integer, PersonID integer);"
              "INSERT INTO OtherTests VALUES (1, " + id + ");"
              "INSERT INTO TestReferences (ID, Software, TableName) VALUES (5, 'Other Lab', 'OtherTests'),"
              " (6, 'Gone Lab', 'GoneTests');");

    EXPECT_FALSE(manager->RemovePerson(*person));
    EXPECT_EQ(recorder.Texts(),
              (std::vector<std::string>{"Person 'Anna Moss'\nhas test(s) in the 'Other Lab'.\n\nPlease first remove "
                                        "test(s) from the other software.",
                                        "ERROR_REMOVING_PERSON_ABORTED"}));
    EXPECT_EQ(Count("Persons"), 1);
    EXPECT_EQ(Count("KorvelQVXTests"), 1);
    EXPECT_EQ(Count("KorvelQVXBouts"), 1);
    EXPECT_EQ(manager->GetTests(*person).size(), 1u);
    // The reference to a table that is gone was dropped on the way.
    EXPECT_EQ(Count("TestReferences WHERE ID = 6"), 0);

    // The group cannot go either, and keeps the person.
    EXPECT_FALSE(manager->RemoveGroup(*group));
    EXPECT_EQ(manager->GetGroups().size(), 1u);
    EXPECT_EQ(Count("Groups"), 1);

    file.Exec("DELETE FROM OtherTests");
    recorder.Clear();
    EXPECT_TRUE(manager->RemoveGroup(*group));
    EXPECT_TRUE(manager->GetGroups().empty());
    EXPECT_EQ(Count("Groups") + Count("Persons") + Count("KorvelQVXTests") + Count("KorvelQVXBouts"), 0);
    EXPECT_TRUE(recorder.Texts().empty());
}

// When the other products' tables cannot be listed, nobody can tell whether
// they hold tests of the person, so the person stays.
TEST_F(CQelBDataManagerTest, PersonStaysWhenTheOtherProductsCannotBeAsked)
{
    CQelPerson* person = AddPerson(*AddGroup("Club"), "Moss");
    AddTest(*person, "ours", 1);
    file.Exec("CREATE TABLE OtherTests (ID integer, PersonID integer);"
              "INSERT INTO OtherTests VALUES (1, " + std::to_string(person->GetID()) + ");"
              "INSERT INTO TestReferences (ID, Software, TableName) VALUES (5, 'Other Lab', 'OtherTests');");
    // Reading the references fails while running.
    Run("CREATE TEMP VIEW TestReferences AS SELECT 1 AS ID, 0 AS Created, 'x' AS Software, "
        "abs(-9223372036854775807 - 1) AS TableName");

    EXPECT_FALSE(manager->RemovePerson(*person));
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"ERROR_REMOVING_PERSON_ABORTED"}));
    EXPECT_EQ(Count("Persons") + Count("KorvelQVXTests") + Count("KorvelQVXBouts") + Count("TestReferences"), 5);
    EXPECT_EQ(manager->GetTests(*person).size(), 1u);
}

// Another running copy added a person to the group after our last reload:
// the group row stays, or that person would end up in no group, or in the
// next new group that gets the same ID.
TEST_F(CQelBDataManagerTest, GroupWithAPersonOutsideTheCacheStays)
{
    CQelGroup* group = AddGroup("Club");
    AddTest(*AddPerson(*group, "Moss"), "ours", 1);
    const std::string id = std::to_string(group->GetID());
    file.Exec("INSERT INTO Persons (ID, LastName, GroupID) VALUES (9, 'Theirs', " + id + ");"
              "INSERT INTO KorvelQVXTests (ID, PersonID, Name) VALUES (9, 9, 'theirs');");

    EXPECT_FALSE(manager->RemoveGroup(*group));
    EXPECT_EQ(recorder.Texts(),
              (std::vector<std::string>{"The person ' Theirs' had been added to the group 'Club', or moved into it, "
                                        "by another user of the file while this copy of the program still worked "
                                        "with it.\n\nThe group 'Club' has not been removed."}));
    // The cached person went as usual; the group and the other person stay.
    ASSERT_EQ(manager->GetGroups().size(), 1u);
    EXPECT_TRUE(group->GetPersons().empty());
    EXPECT_EQ(Count("Groups WHERE ID = " + id), 1);
    EXPECT_EQ(file.QueryText("SELECT group_concat(LastName) FROM Persons"), "Theirs");

    Restart();
    CQelPerson* theirs = manager->GetFirstGroup()->GetFirstPerson();
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->GetLastName(), "Theirs");
    EXPECT_EQ(manager->GetTests(*theirs).size(), 1u);
}

TEST_F(CQelBDataManagerTest, MovedPersonIsTheSameObjectWithItsTestsAndOnlyItsGroupChanges)
{
    CQelGroup* from = AddGroup("From");
    CQelGroup* to = AddGroup("To");
    CQelPerson* stays = AddPerson(*from, "Stays");
    CQelPerson* person = AddPerson(*from, "Moves");
    CQelTest* test = AddTest(*person, "ours", 1);

    ASSERT_TRUE(manager->MovePerson(*person, *to));
    EXPECT_EQ(person->GetGroup(), to);
    EXPECT_EQ(&to->GetPersons().front(), person);
    EXPECT_EQ(from->GetPersons().size(), 1u);
    EXPECT_EQ(&from->GetPersons().front(), stays);
    EXPECT_EQ(&manager->GetTests(*person).front(), test);
    EXPECT_EQ(test->GetPerson(), person);
    EXPECT_EQ(Count("Persons WHERE LastName = 'Moves' AND GroupID = " + std::to_string(to->GetID())), 1);

    Restart();
    EXPECT_EQ(manager->GetGroups().back().GetPersons().front().GetLastName(), "Moves");
}

TEST_F(CQelBDataManagerTest, PersonWhoseRowCannotBeMovedStaysInItsGroup)
{
    CQelGroup* from = AddGroup("From");
    CQelGroup* to = AddGroup("To");
    CQelPerson* person = AddPerson(*from, "Moves");
    Run("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Persons BEGIN SELECT RAISE(ABORT, 'locked here'); END");

    EXPECT_FALSE(manager->MovePerson(*person, *to));
    EXPECT_EQ(person->GetGroup(), from);
    EXPECT_EQ(&from->GetPersons().front(), person);
    EXPECT_TRUE(to->GetPersons().empty());
}

TEST_F(CQelBDataManagerTest, PersonThatCannotBeDeletedStaysWithAllItsRows)
{
    CQelPerson* person = AddPerson(*AddGroup("Club"), "Moss");
    CQelTest* test = AddTest(*person, "ours", 1);
    Run("CREATE TEMP TRIGGER refuse BEFORE DELETE ON Persons BEGIN SELECT RAISE(ABORT, 'locked here'); END");

    EXPECT_FALSE(manager->RemovePerson(*person));
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"locked here", "ERROR_UNABLE_TO_REMOVE_PERSON"}));
    EXPECT_EQ(Count("Persons") + Count("KorvelQVXTests") + Count("KorvelQVXBouts"), 3);
    EXPECT_EQ(&manager->GetTests(*person).front(), test);
}

TEST_F(CQelBDataManagerTest, LookUpsFindTheFirstEqualRecordAndRestartTheWalk)
{
    CQelGroup* club = AddGroup("Club");
    AddGroup("Team");
    CQelPerson* moss = AddPerson(*club, "Moss");
    const CQelPerson before = *moss;
    moss->SetSex("F");
    moss->SetDateOfBirth(30000.0);
    ASSERT_TRUE(manager->UpdatePerson(*moss, before));

    CQelGroup probe;
    probe.SetName("Club");
    EXPECT_TRUE(manager->GroupExists(probe));
    EXPECT_EQ(probe.GetID(), club->GetID());
    probe.SetContactLastName("Other");
    EXPECT_FALSE(manager->GroupExists(probe));

    CQelGroup sameID;
    sameID.SetID(club->GetID());
    CQelPerson person(&sameID);
    person.SetLastName("Moss");
    person.SetFirstName("Anna");
    person.SetSex("F");
    person.SetDateOfBirth(30000.0);
    EXPECT_TRUE(manager->PersonExists(person));
    EXPECT_EQ(person.GetID(), moss->GetID());
    person.SetDateOfBirth(30001.0);
    EXPECT_FALSE(manager->PersonExists(person));

    EXPECT_EQ(manager->GetFirstGroup(), club);
    EXPECT_EQ(manager->CountPersons(), 1);
    EXPECT_EQ(manager->GetNextGroup(), nullptr);
}

// Another running copy removed the group, and the next new group took its
// ID; a person added to the group as this copy still shows it goes into that
// group stored again, not into the newcomer.
TEST_F(CQelBDataManagerTest, APersonAddedToAGroupAnotherCopyRemovedGoesIntoTheGroupStoredAgain)
{
    CQelGroup* runners = AddGroup("Runners");
    ASSERT_NE(runners, nullptr);
    const std::int32_t freed = runners->GetID();
    {
        std::unique_ptr<CQelBDataManager> other = Open();
        ASSERT_TRUE(other->RemoveGroup(other->GetGroups().front()));
        CQelGroup newcomer;
        newcomer.SetName("Throwers");
        ASSERT_EQ(other->AddGroup(newcomer)->GetID(), freed);
    }
    CQelPerson* eva = AddPerson(*runners, "Eklund");
    ASSERT_NE(eva, nullptr);
    EXPECT_EQ(file.QueryText("SELECT g.Name FROM Persons p JOIN Groups g ON g.ID = p.GroupID"), "Runners");
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM Persons p JOIN Groups g ON g.ID = p.GroupID WHERE g.ID = " +
                            std::to_string(freed)),
              0);
    EXPECT_EQ(eva->GetGroup(), runners);
    EXPECT_NE(runners->GetID(), freed);
    ASSERT_EQ(recorder.Texts().size(), 1u);
    EXPECT_NE(recorder.Texts()[0].find("The group 'Runners' had been removed"), std::string::npos)
        << recorder.Texts()[0];
}

// Another copy removed a person and a group this copy still shows, and this
// copy's next new person and group took their IDs. Removing the stale ones
// takes exactly them out of the cache: the newcomers, whose rows are in the
// file, stay with what is cached for them, and every pointer to them stays
// good.
TEST_F(CQelBDataManagerTest, RemovingWhatAnotherCopyRemovedLeavesTheNewcomerWithItsIdCached)
{
    CQelGroup* club = AddGroup("Club");
    CQelGroup* team = AddGroup("Team");
    CQelPerson* anna = AddPerson(*club, "Moss");
    {
        std::unique_ptr<CQelBDataManager> other = Open();
        ASSERT_TRUE(other->RemovePerson(other->GetGroups().front().GetPersons().front()));
        ASSERT_TRUE(other->RemoveGroup(other->GetGroups().back()));
    }
    CQelPerson* ben = AddPerson(*club, "Berg");
    CQelGroup* runners = AddGroup("Runners");
    ASSERT_EQ(ben->GetID(), anna->GetID());
    ASSERT_EQ(runners->GetID(), team->GetID());
    CQelTest* bens = AddTest(*ben, "Ben", 1);

    EXPECT_TRUE(manager->RemovePerson(*anna));
    EXPECT_TRUE(manager->RemoveGroup(*team));

    std::vector<const void*> cached;
    for (const CQelGroup& group : manager->GetGroups()) {
        cached.push_back(&group);
        for (const CQelPerson& person : group.GetPersons())
            cached.push_back(&person);
    }
    ASSERT_EQ(cached, (std::vector<const void*>{club, ben, runners}));
    ASSERT_EQ(manager->GetTests(*ben).size(), 1u);
    EXPECT_EQ(&manager->GetTests(*ben).front(), bens);
    EXPECT_EQ(Count("Persons WHERE LastName = 'Berg'") + Count("Groups WHERE Name = 'Runners'"), 2);
}

// The protocol list counts a protocol's tests before it deletes the
// protocol; another copy stores a test run with it in between.
TEST_F(CQelBDataManagerTest, AProtocolThatATestCameToUseMeanwhileIsNotDeleted)
{
    CQelProtocol* sprint = AddProtocol("Double sprint");
    ASSERT_EQ(manager->CountProtocolTests(*sprint), 0);
    {
        std::unique_ptr<CQelBDataManager> other = Open();
        CQelGroup club;
        club.SetName("Club");
        CQelPerson anna(other->AddGroup(club));
        CQelTest test(other->AddPerson(anna));
        test.SetProtocol(&other->GetProtocols().front());
        test.AddBout(CQelBout());
        ASSERT_NE(other->AddTest(test), nullptr);
    }
    recorder.Clear();
    EXPECT_FALSE(manager->DeleteProtocol(*sprint));
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"\"Double sprint\" protocol has tests in the database. "
                                                         "Please remove these tests first."});
    EXPECT_EQ(file.QueryText("SELECT p.Name FROM KorvelQVXTests t JOIN KorvelQVXProtocol p ON p.ID = t.ProtocolID"),
              "Double sprint");
    ASSERT_EQ(manager->GetProtocols().size(), 1u);
    EXPECT_EQ(&manager->GetProtocols().front(), sprint);
}

// Two start dialogs open for a person who has no test settings yet: the
// other copy continues first, then this one, whose values are the later.
TEST_F(CQelBDataManagerTest, SettingsThatAnotherCopyStoredFirstTakeTheValuesStoredLater)
{
    CQelPerson* anna = AddPerson(*AddGroup("Club"), "Moss");
    CQelTestSettings mine(anna);
    ASSERT_EQ(manager->LoadTestSettings(mine), CQelBDataManager::SettingsRead::NoRow);
    {
        std::unique_ptr<CQelBDataManager> other = Open();
        CQelTestSettings theirs(&other->GetGroups().front().GetPersons().front());
        theirs.SetSeatHeight(4);
        ASSERT_TRUE(other->AddTestSettings(theirs));
    }
    mine.SetSeatHeight(7);
    mine.SetPersonWeight(71.5);
    EXPECT_TRUE(manager->AddTestSettings(mine));
    EXPECT_EQ(file.QueryText("SELECT group_concat(SeatHeight || ' ' || PersonWeight) FROM KorvelQVXTestSettings"),
              "7 71.5");
}

// A read of a person's test settings tells what it found: his row; none;
// nothing of his, when another copy removed him and a newer person took his
// ID with settings of her own; or a failure (another program holds the file
// locked beyond the busy limit), which is not "none" and is said once the
// read has let the file go. Only a row read changes the settings.
TEST_F(CQelBDataManagerTest, ALoadOfTestSettingsTellsARowNoneAPersonGoneAndAFailureApart)
{
    using Read = CQelBDataManager::SettingsRead;
    CQelGroup* club = AddGroup("Club");
    const auto store = [this](CQelPerson& person) {
        CQelTestSettings stored(&person);
        stored.SetSeatHeight(4);
        ASSERT_TRUE(manager->AddTestSettings(stored));
    };
    const auto takenByANewerPerson = [this](CQelPerson& person) {
        std::unique_ptr<CQelBDataManager> other = Open();
        CQelGroup& theirs = other->GetGroups().front();
        for (CQelPerson& held : theirs.GetPersons()) {
            if (held.GetID() == person.GetID()) {
                ASSERT_TRUE(other->RemovePerson(held));
                break;
            }
        }
        CQelPerson newer(&theirs);
        newer.SetLastName("Newer");
        CQelPerson* stored = other->AddPerson(newer);
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->GetID(), person.GetID());
        ASSERT_NE(stored->GetCreated(), person.GetCreated());
        CQelTestSettings hers(stored);
        hers.SetSeatHeight(5);
        ASSERT_TRUE(other->AddTestSettings(hers));
    };
    const struct {
        const char* name;
        std::function<void(CQelPerson&)> before;
        bool locked; // by another program during the read
        Read outcome;
        std::int32_t seatHeight;
        std::vector<std::string> told;
    } cases[] = {
        {"Read", store, false, Read::Read, 4, {}},
        {"NoRow", [](CQelPerson&) {}, false, Read::NoRow, 9, {}},
        {"PersonGone", takenByANewerPerson, false, Read::PersonGone, 9, {}},
        {"Failed", store, true, Read::Failed, 9, {"database is locked"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQelPerson* person = AddPerson(*club, c.name);
        ASSERT_NE(person, nullptr);
        c.before(*person);
        CQelTestSettings settings(person);
        settings.SetSeatHeight(9);
        if (c.locked)
            file.Exec("BEGIN EXCLUSIVE");
        {
            MessageTimeRecorder messages(*manager->GetDatabase());
            EXPECT_EQ(manager->LoadTestSettings(settings), c.outcome);
            EXPECT_EQ(messages.texts, c.told);
            EXPECT_TRUE(messages.shownInTransaction.empty());
        }
        if (c.locked)
            file.Exec("COMMIT");
        EXPECT_EQ(settings.GetSeatHeight(), c.seatHeight);
    }
}

// What this copy holds: the groups Club and Team (newest), Ben Berg and
// Anna Moss (newest) in Club, Ben's test of one bout and Anna's of two
// (newest). Another copy removes Anna or Team, and its next new records
// take the freed IDs.
struct HeldRecords {
    CQelGroup* club;
    CQelGroup* team;
    CQelPerson* ben;
    CQelPerson* anna;
    CQelTest* bens;
    CQelTest* annas;
};

enum class Removed {
    // Anna with her test; then Carl Newman (Anna's ID) joins Club and rides
    // a test of one bout (her test's ID).
    Anna,
    // Team, empty; then the group Throwers gets its ID.
    Team,
};

// One write of this copy on a record the other copy has removed, and the
// file as it must look afterwards: groups | persons (@ group) | tests (@
// person / bouts), by ID.
struct StaleWrite {
    const char* name;
    Removed removed;
    bool (*write)(CQelBDataManager& manager, HeldRecords& held);
    bool written;
    const char* file;
    // Part of the one message the user gets; empty for none.
    const char* told;
};

const StaleWrite kStaleWrites[] = {
    {"EditedPersonIsStoredAgain", Removed::Anna,
     [](CQelBDataManager& manager, HeldRecords& held) {
         const CQelPerson before = *held.anna;
         held.anna->SetTown("Oslo");
         return manager.UpdatePerson(*held.anna, before);
     },
     true, "1 Club, 2 Team | 1 Berg@1, 2 Newman@1, 3 Moss@1 Oslo | 1 Ben@1/1, 2 Carl@2/1",
     "'Anna Moss' has been stored again in the group 'Club'."},
    {"EditedGroupIsStoredAgain", Removed::Team,
     [](CQelBDataManager& manager, HeldRecords& held) {
         CQelGroup before;
         before.CopyFieldsFrom(*held.team);
         held.team->SetName("Runners");
         return manager.UpdateGroup(*held.team, before);
     },
     true, "1 Club, 2 Throwers, 3 Runners | 1 Berg@1, 2 Moss@1 | 1 Ben@1/1, 2 Anna@2/2",
     "The group 'Runners' had been removed from the database by another user"},
    {"MovedPersonIsStoredAgainInTheTarget", Removed::Anna,
     [](CQelBDataManager& manager, HeldRecords& held) { return manager.MovePerson(*held.anna, *held.team); }, true,
     "1 Club, 2 Team | 1 Berg@1, 2 Newman@1, 3 Moss@2 | 1 Ben@1/1, 2 Carl@2/1",
     "'Anna Moss' has been stored again in the group 'Team'."},
    {"PersonMovedToARemovedGroupGoesToItStoredAgain", Removed::Team,
     [](CQelBDataManager& manager, HeldRecords& held) { return manager.MovePerson(*held.anna, *held.team); }, true,
     "1 Club, 2 Throwers, 3 Team | 1 Berg@1, 2 Moss@3 | 1 Ben@1/1, 2 Anna@2/2",
     "So that the person 'Anna Moss' is not given to another group, the group 'Team' has been stored again."},
    {"TestMovedToARemovedPersonGoesToHimStoredAgain", Removed::Anna,
     [](CQelBDataManager& manager, HeldRecords& held) {
         const CQelTest before = *held.bens;
         held.bens->SetPerson(held.anna);
         return manager.UpdateTest(*held.bens, before);
     },
     true, "1 Club, 2 Team | 1 Berg@1, 2 Newman@1, 3 Moss@1 | 1 Ben@3/1, 2 Carl@2/1",
     "'Anna Moss' has been stored again in the group 'Club'."},
    {"RemovedTestIsNotMoved", Removed::Anna,
     [](CQelBDataManager& manager, HeldRecords& held) {
         const CQelTest before = *held.annas;
         held.annas->SetPerson(held.ben);
         if (manager.UpdateTest(*held.annas, before))
             return true;
         held.annas->SetPerson(held.anna);
         return false;
     },
     false, "1 Club, 2 Team | 1 Berg@1, 2 Newman@1 | 1 Ben@1/1, 2 Carl@2/1",
     "A test of 'Anna Moss' had been removed from the database by another user"},
    {"RemovedPersonIsRemovedAlone", Removed::Anna,
     [](CQelBDataManager& manager, HeldRecords& held) { return manager.RemovePerson(*held.anna); }, true,
     "1 Club, 2 Team | 1 Berg@1, 2 Newman@1 | 1 Ben@1/1, 2 Carl@2/1", ""},
    {"RemovedTestIsNotDeletedAgain", Removed::Anna,
     [](CQelBDataManager& manager, HeldRecords& held) { return manager.DeleteTest(*held.annas); }, false,
     "1 Club, 2 Team | 1 Berg@1, 2 Newman@1 | 1 Ben@1/1, 2 Carl@2/1",
     "A test of 'Anna Moss' had been removed from the database by another user"},
    {"RemovedGroupIsRemovedAlone", Removed::Team,
     [](CQelBDataManager& manager, HeldRecords& held) { return manager.RemoveGroup(*held.team); }, true,
     "1 Club, 2 Throwers | 1 Berg@1, 2 Moss@1 | 1 Ben@1/1, 2 Anna@2/2", ""},
};

void PrintTo(const StaleWrite& write, std::ostream* out)
{
    *out << write.name;
}

class HeldRecordsTest : public CQelBDataManagerTest {
protected:
    HeldRecords Hold()
    {
        HeldRecords held{};
        held.club = AddGroup("Club");
        held.team = AddGroup("Team");
        held.ben = AddPerson(*held.club, "Berg");
        held.anna = AddPerson(*held.club, "Moss");
        held.bens = AddTest(*held.ben, "Ben", 1);
        held.annas = AddTest(*held.anna, "Anna", 2);
        return held;
    }
};

class StaleRecordTest : public HeldRecordsTest, public ::testing::WithParamInterface<StaleWrite> {
protected:
    // The other copy, on its own connection, as its user would do it.
    void RemoveInTheOtherCopy(Removed removed, const HeldRecords& held)
    {
        std::unique_ptr<CQelBDataManager> other = Open();
        CQelGroup& club = other->GetGroups().front();
        if (removed == Removed::Anna) {
            ASSERT_TRUE(other->RemovePerson(club.GetPersons().back()));
            CQelPerson carl(&club);
            carl.SetFirstName("Carl");
            carl.SetLastName("Newman");
            CQelPerson* stored = other->AddPerson(carl);
            ASSERT_NE(stored, nullptr);
            ASSERT_EQ(stored->GetID(), held.anna->GetID());
            CQelTest test(stored);
            test.SetName("Carl");
            test.AddBout(CQelBout());
            ASSERT_NE(other->AddTest(test), nullptr);
            ASSERT_EQ(test.GetID(), held.annas->GetID());
        } else {
            ASSERT_TRUE(other->RemoveGroup(other->GetGroups().back()));
            CQelGroup throwers;
            throwers.SetName("Throwers");
            ASSERT_NE(other->AddGroup(throwers), nullptr);
            ASSERT_EQ(throwers.GetID(), held.team->GetID());
        }
    }

    std::string Picture()
    {
        return file.QueryText("SELECT group_concat(ID || ' ' || Name, ', ') FROM (SELECT * FROM Groups ORDER BY ID)") +
               " | " +
               file.QueryText("SELECT group_concat(ID || ' ' || LastName || '@' || GroupID || "
                              "CASE WHEN Town <> '' THEN ' ' || Town ELSE '' END, ', ') "
                              "FROM (SELECT * FROM Persons ORDER BY ID)") +
               " | " +
               file.QueryText("SELECT group_concat(ID || ' ' || Name || '@' || PersonID || '/' || "
                              "(SELECT COUNT(*) FROM KorvelQVXBouts b WHERE b.TestID = t.ID), ', ') "
                              "FROM (SELECT * FROM KorvelQVXTests ORDER BY ID) t");
    }

    // Every record this copy holds whose name the file has is that row:
    // the next write of it lands where it should.
    void ExpectHeldRecordsAreTheirRows()
    {
        // "ID:owner ID" of the row with the name, empty for none.
        const auto rowOf = [this](const std::string& table, const std::string& name, const char* owner) {
            return file.QueryText("SELECT ID || ':' || " + std::string(owner) + " FROM " + table + " WHERE " +
                                  (table == "Persons" ? "LastName" : "Name") + " = '" + name + "'");
        };
        const auto expectRow = [](const std::string& row, std::int32_t id, std::int32_t owner, const std::string& name) {
            if (!row.empty()) {
                EXPECT_EQ(row, std::to_string(id) + ":" + std::to_string(owner)) << name;
            }
        };
        for (CQelGroup& group : manager->GetGroups()) {
            expectRow(rowOf("Groups", group.GetName(), "0"), group.GetID(), 0, group.GetName());
            for (CQelPerson& person : group.GetPersons()) {
                expectRow(rowOf("Persons", person.GetLastName(), "GroupID"), person.GetID(), group.GetID(),
                          person.GetLastName());
                for (const CQelTest& test : manager->GetTests(person))
                    expectRow(rowOf("KorvelQVXTests", test.GetName(), "PersonID"), test.GetID(), person.GetID(),
                              test.GetName());
            }
        }
    }
};

// Another running copy removed a record this copy still shows, and its next
// new record took the ID. A write of this copy on the record never lands on
// the newcomer: an edit or a move stores the record again and says so, a
// move onto a removed person gives the test to him stored again, and what
// is removed already is left at that.
TEST_P(StaleRecordTest, AWriteOnARecordAnotherCopyRemovedLeavesTheRecordThatTookItsIdAlone)
{
    HeldRecords held = Hold();
    RemoveInTheOtherCopy(GetParam().removed, held);
    MessageTimeRecorder messages(*manager->GetDatabase());

    EXPECT_EQ(GetParam().write(*manager, held), GetParam().written);

    EXPECT_EQ(Picture(), GetParam().file);
    ExpectHeldRecordsAreTheirRows();
    ExpectToldOnceTheFileIsFree(messages, GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(OtherCopy, StaleRecordTest, ::testing::ValuesIn(kStaleWrites),
                         [](const ::testing::TestParamInfo<StaleWrite>& info) { return std::string(info.param.name); });

// What the other copy finds of the held records after its load.
struct OtherCopysRecords {
    CQelGroup& club;
    CQelGroup& team;
    CQelPerson& ben;
    CQelPerson& anna;
    CQelTest& annas;
};

// A change that another copy committed after this copy's last load, and an
// edit of this copy on the records as it still holds them: the file as it
// must look afterwards, groups | persons | tests, by ID.
struct EditAfterAnotherCopysChange {
    const char* name;
    void (*committedElsewhere)(CQelBDataManager& other, OtherCopysRecords& records);
    bool (*edit)(CQelBDataManager& manager, HeldRecords& held);
    const char* file;
};

void PrintTo(const EditAfterAnotherCopysChange& edit, std::ostream* out)
{
    *out << edit.name;
}

bool AssignAnnasTestToBen(CQelBDataManager& manager, CQelTest& test, CQelPerson& ben)
{
    const CQelTest before = test;
    test.SetPerson(&ben);
    return manager.UpdateTest(test, before);
}

// Sets one field, as the record's editor would, and stores the edit.
template <typename Record, typename Setter, typename Value>
bool Edit(CQelBDataManager& manager, Record& record, Setter set, const Value& value)
{
    const Record before = record;
    (record.*set)(value);
    if constexpr (std::is_same_v<Record, CQelGroup>)
        return manager.UpdateGroup(record, before);
    else if constexpr (std::is_same_v<Record, CQelPerson>)
        return manager.UpdatePerson(record, before);
    else
        return manager.UpdateTest(record, before);
}

const EditAfterAnotherCopysChange kEditsAfterAnotherCopysChange[] = {
    {"TheTestInformationOfATestGivenToAnotherPerson",
     [](CQelBDataManager& other, OtherCopysRecords& r) { ASSERT_TRUE(AssignAnnasTestToBen(other, r.annas, r.ben)); },
     [](CQelBDataManager& manager, HeldRecords& held) {
         return Edit(manager, *held.annas, &CQelTest::SetSupervisor, std::string("Sue"));
     },
     "1 Club/, 2 Team/ | 1 Berg@1 /, 2 Moss@1 / | 1 Ben@1 /#0, 2 Anna@1 Sue/#0"},
    {"TheProtocolOfATestGivenToAnotherPerson",
     [](CQelBDataManager& other, OtherCopysRecords& r) { ASSERT_TRUE(AssignAnnasTestToBen(other, r.annas, r.ben)); },
     [](CQelBDataManager& manager, HeldRecords& held) {
         CQelProtocol protocol;
         protocol.SetName("Sprint");
         const CQelProtocol* sprint = manager.AddProtocol(protocol);
         return Edit(manager, *held.annas, &CQelTest::SetProtocol, sprint);
     },
     "1 Club/, 2 Team/ | 1 Berg@1 /, 2 Moss@1 / | 1 Ben@1 /#0, 2 Anna@1 /#1"},
    {"APersonMovedToAnotherGroup",
     [](CQelBDataManager& other, OtherCopysRecords& r) { ASSERT_TRUE(other.MovePerson(r.anna, r.team)); },
     [](CQelBDataManager& manager, HeldRecords& held) {
         return Edit(manager, *held.anna, &CQelPerson::SetPhone, std::string("555"));
     },
     "1 Club/, 2 Team/ | 1 Berg@1 /, 2 Moss@2 /555 | 1 Ben@1 /#0, 2 Anna@2 /#0"},
    {"AnotherFieldOfAPerson",
     [](CQelBDataManager& other, OtherCopysRecords& r) {
         ASSERT_TRUE(Edit(other, r.anna, &CQelPerson::SetTown, std::string("Oslo")));
     },
     [](CQelBDataManager& manager, HeldRecords& held) {
         return Edit(manager, *held.anna, &CQelPerson::SetPhone, std::string("555"));
     },
     "1 Club/, 2 Team/ | 1 Berg@1 /, 2 Moss@1 Oslo/555 | 1 Ben@1 /#0, 2 Anna@2 /#0"},
    {"AnotherFieldOfAGroup",
     [](CQelBDataManager& other, OtherCopysRecords& r) {
         ASSERT_TRUE(Edit(other, r.club, &CQelGroup::SetContactLastName, std::string("Lind")));
     },
     [](CQelBDataManager& manager, HeldRecords& held) {
         return Edit(manager, *held.club, &CQelGroup::SetName, std::string("Club A"));
     },
     "1 Club A/Lind, 2 Team/ | 1 Berg@1 /, 2 Moss@1 / | 1 Ben@1 /#0, 2 Anna@2 /#0"},
    {"AnotherFieldOfATest",
     [](CQelBDataManager& other, OtherCopysRecords& r) {
         ASSERT_TRUE(Edit(other, r.annas, &CQelTest::SetAdditionalInfo, std::string("warm")));
     },
     [](CQelBDataManager& manager, HeldRecords& held) {
         return Edit(manager, *held.annas, &CQelTest::SetSupervisor, std::string("Sue"));
     },
     "1 Club/, 2 Team/ | 1 Berg@1 /, 2 Moss@1 / | 1 Ben@1 /#0, 2 Anna@2 Sue/warm#0"},
    {"AFieldOfAPersonWhoIsThenMoved",
     [](CQelBDataManager& other, OtherCopysRecords& r) {
         ASSERT_TRUE(Edit(other, r.anna, &CQelPerson::SetPhone, std::string("555")));
     },
     [](CQelBDataManager& manager, HeldRecords& held) { return manager.MovePerson(*held.anna, *held.team); },
     "1 Club/, 2 Team/ | 1 Berg@1 /, 2 Moss@2 /555 | 1 Ben@1 /#0, 2 Anna@2 /#0"},
    {"TheSameFieldWrittenLater",
     [](CQelBDataManager& other, OtherCopysRecords& r) {
         ASSERT_TRUE(Edit(other, r.anna, &CQelPerson::SetTown, std::string("Oslo")));
     },
     [](CQelBDataManager& manager, HeldRecords& held) {
         return Edit(manager, *held.anna, &CQelPerson::SetTown, std::string("Bergen"));
     },
     "1 Club/, 2 Team/ | 1 Berg@1 /, 2 Moss@1 Bergen/ | 1 Ben@1 /#0, 2 Anna@2 /#0"},
    {"AnEditThatChangesNothing",
     [](CQelBDataManager& other, OtherCopysRecords& r) {
         ASSERT_TRUE(Edit(other, r.club, &CQelGroup::SetContactLastName, std::string("Lind")));
         ASSERT_TRUE(Edit(other, r.anna, &CQelPerson::SetTown, std::string("Oslo")));
         ASSERT_TRUE(other.MovePerson(r.anna, r.team));
         ASSERT_TRUE(AssignAnnasTestToBen(other, r.annas, r.ben));
     },
     [](CQelBDataManager& manager, HeldRecords& held) {
         return Edit(manager, *held.club, &CQelGroup::SetName, std::string("Club")) &&
                Edit(manager, *held.anna, &CQelPerson::SetTown, std::string()) &&
                Edit(manager, *held.annas, &CQelTest::SetSupervisor, std::string());
     },
     "1 Club/Lind, 2 Team/ | 1 Berg@1 /, 2 Moss@2 Oslo/ | 1 Ben@1 /#0, 2 Anna@1 /#0"},
};

class StaleEditTest : public HeldRecordsTest, public ::testing::WithParamInterface<EditAfterAnotherCopysChange> {
protected:
    std::string Picture()
    {
        return file.QueryText("SELECT group_concat(ID || ' ' || Name || '/' || ContactLastName, ', ') "
                              "FROM (SELECT * FROM Groups ORDER BY ID)") +
               " | " +
               file.QueryText("SELECT group_concat(ID || ' ' || LastName || '@' || GroupID || ' ' || Town || '/' || "
                              "Phone, ', ') FROM (SELECT * FROM Persons ORDER BY ID)") +
               " | " +
               file.QueryText(
                   "SELECT group_concat(ID || ' ' || Name || '@' || PersonID || ' ' || Supervisor || '/' || "
                   "AdditionalInfo || '#' || ProtocolID, ', ') FROM (SELECT * FROM KorvelQVXTests ORDER BY ID)");
    }
};

// A copy that has not reloaded yet holds the other fields of a record as they
// were at its last load. Its edit writes only what its user changed: what the
// other copy committed meanwhile stays, a test stays with the person it was
// given to, a person in the group he was moved to.
TEST_P(StaleEditTest, AnEditWritesWhatItsUserChangedAndLeavesWhatAnotherCopyCommitted)
{
    HeldRecords held = Hold();
    {
        std::unique_ptr<CQelBDataManager> other = Open();
        CQelGroup& club = other->GetGroups().front();
        CQelPerson& anna = club.GetPersons().back();
        OtherCopysRecords records{club, other->GetGroups().back(), club.GetPersons().front(), anna,
                                  other->GetTests(anna).front()};
        ASSERT_EQ(anna.GetLastName(), "Moss");
        GetParam().committedElsewhere(*other, records);
    }

    EXPECT_TRUE(GetParam().edit(*manager, held));

    EXPECT_EQ(Picture(), GetParam().file);
    EXPECT_TRUE(recorder.Texts().empty()) << recorder.Texts().front();
}

INSTANTIATE_TEST_SUITE_P(OtherCopy, StaleEditTest, ::testing::ValuesIn(kEditsAfterAnotherCopysChange),
                         [](const ::testing::TestParamInfo<EditAfterAnotherCopysChange>& info) {
                             return std::string(info.param.name);
                         });

// What this copy holds: the protocol "Double sprint" (ID 1, two bouts of
// 30 s) and Anna Moss with two single tests, s1 and s2, of no protocol.
// Another copy then removes "Double sprint", and with IdGivenAgain stores
// "Other lab" (4 x 60 s), which takes ID 1, and rides a test "Bs" under it.
struct HeldProtocol {
    CQelPerson* anna;
    CQelTest* s1;
    CQelTest* s2;
    CQelProtocol* sprint;
};

// One write of this copy that names the protocol, and the file as it must
// look afterwards: protocols | tests (@ protocol ID), by ID.
struct StaleProtocolWrite {
    const char* name;
    bool idGivenAgain;
    bool (*write)(CQelBDataManager& manager, HeldProtocol& held);
    const char* file;
    // The names of this copy's protocols afterwards.
    const char* held;
    // Part of the one message the user gets; empty for none.
    const char* told;
};

// The test window's save.
bool SaveARiddenTest(CQelBDataManager& manager, HeldProtocol& held)
{
    CQelTest test(held.anna);
    test.SetName("ridden");
    test.SetProtocol(held.sprint);
    for (int i = 0; i < 2; ++i) {
        CQelBout bout;
        bout.SetExecuteNumber(i);
        bout.SetFlyWheelLog({100, 200 + i});
        test.AddBout(bout);
    }
    CQelTest* stored = manager.AddTest(test);
    return stored != nullptr && stored->GetProtocol() == held.sprint;
}

// The browser's "Assign to Protocol".
bool ChangeTheProtocolOfATest(CQelBDataManager& manager, HeldProtocol& held)
{
    const CQelTest before = *held.s1;
    held.s1->SetProtocol(held.sprint);
    return manager.UpdateTest(*held.s1, before);
}

// The browser's "Merge into Protocol", as it stores the merged test.
bool MergeTheSingleTests(CQelBDataManager& manager, HeldProtocol& held)
{
    CQelTest merged(held.anna);
    merged.SetProtocol(held.sprint);
    merged.SetCreated(held.s1->GetCreated());
    for (const CQelTest* single : {held.s1, held.s2}) {
        CQelBout bout;
        bout.SetCreated(single->GetCreated());
        merged.AddBout(bout);
    }
    CQelTest* stored = manager.AddMergedTest(merged, {held.s1, held.s2});
    return stored != nullptr && stored->GetProtocol() == held.sprint;
}

// The protocol editor's Save.
bool EditTheProtocol(CQelBDataManager& manager, HeldProtocol& held)
{
    CQelProtocol edited = *held.sprint;
    edited.SetName("Double sprint 2");
    return manager.UpdateProtocol(*held.sprint, edited);
}

// The test start dialog's Delete: only a protocol without tests.
bool DeleteTheProtocol(CQelBDataManager& manager, HeldProtocol& held)
{
    return manager.CountProtocolTests(*held.sprint) == 0 && manager.DeleteProtocol(*held.sprint);
}

constexpr const char* kProtocolStoredAgain = "The protocol 'Double sprint' had been removed from the database";

const StaleProtocolWrite kStaleProtocolWrites[] = {
    {"SaveWithTheIdGivenAgain", true, SaveARiddenTest,
     "1 Other lab, 2 Double sprint | 1 s1@0, 2 s2@0, 3 Bs@1, 4 ridden@2", "Double sprint", kProtocolStoredAgain},
    {"SaveWithTheIdFree", false, SaveARiddenTest, "1 Double sprint | 1 s1@0, 2 s2@0, 3 ridden@1", "Double sprint",
     kProtocolStoredAgain},
    {"ChangeOfProtocolWithTheIdGivenAgain", true, ChangeTheProtocolOfATest,
     "1 Other lab, 2 Double sprint | 1 s1@2, 2 s2@0, 3 Bs@1", "Double sprint", kProtocolStoredAgain},
    {"ChangeOfProtocolWithTheIdFree", false, ChangeTheProtocolOfATest, "1 Double sprint | 1 s1@1, 2 s2@0",
     "Double sprint", kProtocolStoredAgain},
    {"MergeWithTheIdGivenAgain", true, MergeTheSingleTests,
     "1 Other lab, 2 Double sprint | 1 s1@0, 2 s2@0, 3 Bs@1, 4 merged@2", "Double sprint", kProtocolStoredAgain},
    {"MergeWithTheIdFree", false, MergeTheSingleTests, "1 Double sprint | 1 s1@0, 2 s2@0, 3 merged@1", "Double sprint",
     kProtocolStoredAgain},
    {"EditWithTheIdGivenAgain", true, EditTheProtocol, "1 Other lab, 2 Double sprint 2 | 1 s1@0, 2 s2@0, 3 Bs@1",
     "Double sprint 2", "So that the changes are not written over another protocol"},
    {"EditWithTheIdFree", false, EditTheProtocol, "1 Double sprint 2 | 1 s1@0, 2 s2@0", "Double sprint 2",
     "So that the changes are not written over another protocol"},
    {"DeleteWithTheIdGivenAgain", true, DeleteTheProtocol, "1 Other lab | 1 s1@0, 2 s2@0, 3 Bs@1", "", ""},
    {"DeleteWithTheIdFree", false, DeleteTheProtocol, " | 1 s1@0, 2 s2@0", "", ""},
};

void PrintTo(const StaleProtocolWrite& write, std::ostream* out)
{
    *out << write.name;
}

class StaleProtocolTest : public CQelBDataManagerTest, public ::testing::WithParamInterface<StaleProtocolWrite> {
protected:
    HeldProtocol Hold()
    {
        HeldProtocol held{};
        held.anna = AddPerson(*AddGroup("Club"), "Moss");
        CQelProtocol sprint;
        sprint.SetName("Double sprint");
        sprint.SetWorkTime(30);
        sprint.SetBrakeWeights({7.5, 10.0});
        held.sprint = manager->AddProtocol(sprint);
        held.s1 = AddSingle(*held.anna, "s1", 45001.0);
        held.s2 = AddSingle(*held.anna, "s2", 45002.0);
        return held;
    }

    CQelTest* AddSingle(CQelPerson& person, const std::string& name, double created)
    {
        CQelTest test(&person);
        test.SetName(name);
        test.SetCreated(created);
        return manager->AddTest(test);
    }

    // The other copy, on its own connection, as its user would do it.
    void RemoveInTheOtherCopy(bool idGivenAgain)
    {
        std::unique_ptr<CQelBDataManager> other = Open();
        CQelProtocol& sprint = other->GetProtocols().front();
        ASSERT_EQ(other->CountProtocolTests(sprint), 0);
        ASSERT_TRUE(other->DeleteProtocol(sprint));
        if (!idGivenAgain)
            return;
        CQelProtocol lab;
        lab.SetName("Other lab");
        lab.SetWorkTime(60);
        lab.SetBrakeWeights({5, 5, 5, 5});
        CQelProtocol* stored = other->AddProtocol(lab);
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->GetID(), 1);
        CQelTest test(&other->GetGroups().front().GetPersons().front());
        test.SetName("Bs");
        test.SetProtocol(stored);
        ASSERT_NE(other->AddTest(test), nullptr);
    }

    std::string Picture()
    {
        return file.QueryText("SELECT group_concat(ID || ' ' || Name, ', ') FROM "
                              "(SELECT * FROM KorvelQVXProtocol ORDER BY ID)") +
               " | " +
               file.QueryText("SELECT group_concat(ID || ' ' || CASE WHEN Name = '' THEN 'merged' ELSE Name END "
                              "|| '@' || ProtocolID, ', ') FROM (SELECT * FROM KorvelQVXTests ORDER BY ID)");
    }

    std::string HeldNames()
    {
        std::string names;
        for (const CQelProtocol& protocol : manager->GetProtocols())
            names += (names.empty() ? "" : ", ") + protocol.GetName();
        return names;
    }
};

// Another running copy removed a protocol this copy still lists, and its
// next new protocol may have taken the ID. No test this copy stores with
// the protocol goes to the newcomer or to an ID no protocol has: the
// protocol is stored again from what this copy holds and the user told.
// An edit stores it again likewise; a delete leaves the newcomer and its
// tests alone.
TEST_P(StaleProtocolTest, AWriteNamingAProtocolAnotherCopyRemovedLeavesTheProtocolThatTookItsIdAlone)
{
    HeldProtocol held = Hold();
    RemoveInTheOtherCopy(GetParam().idGivenAgain);
    MessageTimeRecorder messages(*manager->GetDatabase());

    EXPECT_TRUE(GetParam().write(*manager, held));

    EXPECT_EQ(Picture(), GetParam().file);
    EXPECT_EQ(HeldNames(), GetParam().held);
    EXPECT_EQ(Count("KorvelQVXTests WHERE ProtocolID <> 0 AND ProtocolID NOT IN (SELECT ID FROM KorvelQVXProtocol)"),
              0);
    // Every protocol this copy holds is its row, so the next write of it
    // lands there without storing it once more.
    for (const CQelProtocol& protocol : manager->GetProtocols()) {
        char created[32];
        std::snprintf(created, sizeof created, "%.17g", protocol.GetCreated());
        EXPECT_EQ(Count("KorvelQVXProtocol WHERE ID = " + std::to_string(protocol.GetID()) +
                        " AND Created = " + created + " AND Name = '" + protocol.GetName() + "'"),
                  1)
            << protocol.GetName();
    }
    ExpectToldOnceTheFileIsFree(messages, GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(OtherCopy, StaleProtocolTest, ::testing::ValuesIn(kStaleProtocolWrites),
                         [](const ::testing::TestParamInfo<StaleProtocolWrite>& info) {
                             return std::string(info.param.name);
                         });

// Another program may write a protocol without a creation time. Its row is
// then known by everything else it holds, as this copy read it: left as it
// was it gets the test, replaced by another such row under its ID it is
// stored again.
TEST_F(CQelBDataManagerTest, AProtocolWithoutACreatedIsKnownByWhatItHolds)
{
    const std::string columns = "INSERT INTO KorvelQVXProtocol (ID, Name, Creator, Information, Created, Bouts, "
                                "WorkTime, RestTime, RestType, StartType, RPMForAutoStart, Inertia, BrakeType, "
                                "BrakeWeights) VALUES ";
    // A Bouts column that disagrees, an Inertia of 5 and a blob with a tail.
    file.Exec(columns + "(1, 'Lab sprint', 'Lab', 'Two', NULL, 3, 30, 60, 1, 2, 90, 5, 1, "
                        "X'0000000000001E40000000000000244001')");
    Restart();
    CQelPerson* anna = AddPerson(*AddGroup("Club"), "Moss");
    CQelProtocol& lab = manager->GetProtocols().front();
    ASSERT_EQ(lab.GetCreated(), 0.0);

    ASSERT_NE(AddTest(*anna, "first", 2, &lab), nullptr);
    EXPECT_EQ(lab.GetID(), 1);
    EXPECT_EQ(Count("KorvelQVXProtocol"), 1);
    EXPECT_TRUE(recorder.Texts().empty());

    file.Exec("DELETE FROM KorvelQVXProtocol; " + columns +
              "(1, 'Lab sprint', 'Lab', 'Two', 0, 2, 20, 60, 1, 2, 90, 1, 1, X'0000000000001E400000000000002440')");
    ASSERT_NE(AddTest(*anna, "second", 2, &lab), nullptr);
    EXPECT_EQ(file.QueryText("SELECT group_concat(t.Name || '@' || p.ID || ' ' || p.WorkTime, ', ') FROM "
                             "KorvelQVXTests t JOIN KorvelQVXProtocol p ON p.ID = t.ProtocolID"),
              "first@1 20, second@2 30");
    EXPECT_EQ(lab.GetID(), 2);
    EXPECT_GT(lab.GetCreated(), 0.0);
    ASSERT_EQ(recorder.Texts().size(), 1u);
    EXPECT_NE(recorder.Texts()[0].find("The protocol 'Lab sprint' had been removed"), std::string::npos);
}

// What this copy shows, as its user saw it: Club with Ben Berg and Anna Moss,
// the empty group Team, Anna's single tests a1 and a2 and Ben's b1. Another
// copy then changes what belongs to whom, and this copy, which has not
// reloaded, removes or merges what its user saw.
struct Shown {
    CQelGroup* club;
    CQelGroup* team;
    CQelPerson* ben;
    CQelPerson* anna;
    CQelTest* a1;
    CQelTest* a2;
    CQelTest* b1;
};

// The same records as the other copy loaded them.
struct OtherCopysView {
    CQelBDataManager& manager;
    CQelGroup& club;
    CQelGroup& team;
    CQelPerson& ben;
    CQelPerson& anna;

    CQelTest& TestNamed(CQelPerson& person, const std::string& name)
    {
        for (CQelTest& test : manager.GetTests(person)) {
            if (test.GetName() == name)
                return test;
        }
        throw std::logic_error("no test " + name);
    }

    void Assign(CQelTest& test, CQelPerson& to)
    {
        const CQelTest before = test;
        test.SetPerson(&to);
        ASSERT_TRUE(manager.UpdateTest(test, before));
    }

    void Ride(CQelPerson& person, const std::string& name)
    {
        CQelTest test(&person);
        test.SetName(name);
        test.SetFlyWheelLog({1, 2, 3});
        ASSERT_NE(manager.AddTest(test), nullptr);
    }

    void AddToClub(const std::string& lastName)
    {
        CQelPerson person(&club);
        person.SetFirstName("Carl");
        person.SetLastName(lastName);
        ASSERT_NE(manager.AddPerson(person), nullptr);
    }
};

// A change of what belongs to whom that the other copy commits, a removal or
// merge of this copy on what it shows, and the file afterwards: groups |
// persons @ group | tests @ person, by ID.
struct ActOnWhatWasShown {
    const char* name;
    void (*elsewhere)(OtherCopysView& other);
    bool (*act)(CQelBDataManager& manager, Shown& shown);
    bool done;
    const char* file;
    // Part of the one message the user gets; empty for none.
    const char* told;
};

void PrintTo(const ActOnWhatWasShown& act, std::ostream* out)
{
    *out << act.name;
}

// The browser's merge of a1 and a2, as it stores the merged test.
bool MergeAnnasSingles(CQelBDataManager& manager, Shown& shown)
{
    CQelTest merged(shown.anna);
    merged.SetCreated(shown.a1->GetCreated());
    merged.AddBout(CQelBout());
    merged.AddBout(CQelBout());
    return manager.AddMergedTest(merged, {shown.a1, shown.a2}) != nullptr;
}

// The tree's removal of a group: each person, then the group.
bool RemoveClubAsTheTreeDoes(CQelBDataManager& manager, Shown& shown)
{
    std::vector<CQelPerson*> persons;
    for (CQelPerson& person : shown.club->GetPersons())
        persons.push_back(&person);
    for (CQelPerson* person : persons)
        manager.RemovePerson(*person);
    return manager.RemoveGroup(*shown.club);
}

constexpr const char* kAnnaGotATest =
    "A test of 'Anna Moss' had been run for the person or assigned to the person by another user of the file while "
    "this copy of the program still worked with it.\n\n'Anna Moss' has not been removed, and nothing stored for the "
    "person has been deleted.";

const ActOnWhatWasShown kActsOnWhatWasShown[] = {
    {"DeleteOfATestAssignedToAnotherPerson",
     [](OtherCopysView& other) { other.Assign(other.TestNamed(other.anna, "a1"), other.ben); },
     [](CQelBDataManager& manager, Shown& shown) { return manager.DeleteTest(*shown.a1); }, false,
     "1 Club, 2 Team | 1 Berg@1, 2 Moss@1 | 1 a1@1, 2 a2@2, 3 b1@1",
     "had been assigned to another person by another user of the file while this copy of the program still worked "
     "with it.\n\nNothing has been deleted."},
    {"MergeOfATestAssignedToAnotherPerson",
     [](OtherCopysView& other) { other.Assign(other.TestNamed(other.anna, "a1"), other.ben); }, MergeAnnasSingles,
     false, "1 Club, 2 Team | 1 Berg@1, 2 Moss@1 | 1 a1@1, 2 a2@2, 3 b1@1", "The tests have not been merged."},
    {"RemovalOfAPersonAnotherCopyAssignedATestTo",
     [](OtherCopysView& other) { other.Assign(other.TestNamed(other.ben, "b1"), other.anna); },
     [](CQelBDataManager& manager, Shown& shown) { return manager.RemovePerson(*shown.anna); }, false,
     "1 Club, 2 Team | 1 Berg@1, 2 Moss@1 | 1 a1@2, 2 a2@2, 3 b1@2", kAnnaGotATest},
    {"RemovalOfAPersonAnotherCopyRodeATestFor", [](OtherCopysView& other) { other.Ride(other.anna, "a3"); },
     [](CQelBDataManager& manager, Shown& shown) { return manager.RemovePerson(*shown.anna); }, false,
     "1 Club, 2 Team | 1 Berg@1, 2 Moss@1 | 1 a1@2, 2 a2@2, 3 b1@1, 4 a3@2", kAnnaGotATest},
    {"RemovalOfAPersonAnotherCopyMoved",
     [](OtherCopysView& other) { ASSERT_TRUE(other.manager.MovePerson(other.anna, other.team)); },
     [](CQelBDataManager& manager, Shown& shown) { return manager.RemovePerson(*shown.anna); }, false,
     "1 Club, 2 Team | 1 Berg@1, 2 Moss@2 | 1 a1@2, 2 a2@2, 3 b1@1",
     "The person 'Anna Moss' had been moved to another group by another user"},
    {"RemovalOfAGroupAPersonWasMovedOutOf",
     [](OtherCopysView& other) { ASSERT_TRUE(other.manager.MovePerson(other.anna, other.team)); },
     RemoveClubAsTheTreeDoes, true, "2 Team | 2 Moss@2 | 1 a1@2, 2 a2@2",
     "The person 'Anna Moss' had been moved to another group by another user"},
    {"RemovalOfAGroupAPersonWasAddedTo", [](OtherCopysView& other) { other.AddToClub("Newman"); },
     RemoveClubAsTheTreeDoes, false, "1 Club, 2 Team | 3 Newman@1 | ",
     "The person 'Carl Newman' had been added to the group 'Club', or moved into it, by another user of the file "
     "while this copy of the program still worked with it.\n\nThe group 'Club' has not been removed."},
    {"RemovalOfAGroupWhosePersonWasGivenATest",
     [](OtherCopysView& other) { other.Assign(other.TestNamed(other.ben, "b1"), other.anna); },
     RemoveClubAsTheTreeDoes, false, "1 Club, 2 Team | 2 Moss@1 | 1 a1@2, 2 a2@2, 3 b1@2", kAnnaGotATest},
};

class ActOnWhatWasShownTest : public CQelBDataManagerTest, public ::testing::WithParamInterface<ActOnWhatWasShown> {
protected:
    Shown Show()
    {
        Shown shown{};
        shown.club = AddGroup("Club");
        shown.team = AddGroup("Team");
        shown.ben = AddPerson(*shown.club, "Berg");
        shown.anna = AddPerson(*shown.club, "Moss");
        shown.a1 = AddTest(*shown.anna, "a1");
        shown.a2 = AddTest(*shown.anna, "a2");
        shown.b1 = AddTest(*shown.ben, "b1");
        return shown;
    }

    std::string Picture()
    {
        return file.QueryText("SELECT group_concat(ID || ' ' || Name, ', ') FROM (SELECT * FROM Groups ORDER BY ID)") +
               " | " +
               file.QueryText("SELECT group_concat(ID || ' ' || LastName || '@' || GroupID, ', ') "
                              "FROM (SELECT * FROM Persons ORDER BY ID)") +
               " | " +
               file.QueryText("SELECT group_concat(ID || ' ' || CASE WHEN Name = '' THEN 'merged' ELSE Name END || "
                              "'@' || PersonID, ', ') FROM (SELECT * FROM KorvelQVXTests ORDER BY ID)");
    }
};

// A removal, delete or merge acts on what its user saw of the records'
// relations, which another copy may have changed since this copy's last
// reload: it takes nobody's test but the person's it showed it under, no
// person another copy moved out of the group, and nothing unseen; where it
// would, it stops there and says so.
TEST_P(ActOnWhatWasShownTest, ARemovalOrMergeActsOnlyOnWhatItsUserSaw)
{
    Shown shown = Show();
    {
        std::unique_ptr<CQelBDataManager> other = Open();
        CQelGroup& club = other->GetGroups().front();
        OtherCopysView view{*other, club, other->GetGroups().back(), club.GetPersons().front(),
                            club.GetPersons().back()};
        ASSERT_EQ(view.anna.GetLastName(), "Moss");
        GetParam().elsewhere(view);
    }
    MessageTimeRecorder messages(*manager->GetDatabase());

    EXPECT_EQ(GetParam().act(*manager, shown), GetParam().done);

    EXPECT_EQ(Picture(), GetParam().file);
    EXPECT_TRUE(messages.shownInTransaction.empty());
    ASSERT_FALSE(messages.texts.empty());
    EXPECT_NE(messages.texts.front().find(GetParam().told), std::string::npos) << messages.texts.front();
    EXPECT_EQ(Count("KorvelQVXBouts WHERE TestID NOT IN (SELECT ID FROM KorvelQVXTests)"), 0);
}

INSTANTIATE_TEST_SUITE_P(OtherCopy, ActOnWhatWasShownTest, ::testing::ValuesIn(kActsOnWhatWasShown),
                         [](const ::testing::TestParamInfo<ActOnWhatWasShown>& info) {
                             return std::string(info.param.name);
                         });

// This copy shows Anna in Team. Another copy moves her to Club, removes
// Team, makes Runners, which takes Team's ID, and moves her there. Her row
// names this copy's group ID again, but another group's: she is not removed
// as the Team's person this copy showed.
TEST_F(CQelBDataManagerTest, APersonInTheGroupThatTookHisShownGroupsIdIsNotRemovedAsItsPerson)
{
    AddGroup("Club");
    CQelGroup* team = AddGroup("Team");
    CQelPerson* anna = AddPerson(*team, "Moss");
    {
        std::unique_ptr<CQelBDataManager> other = Open();
        CQelPerson& theirs = other->GetGroups().back().GetPersons().front();
        ASSERT_TRUE(other->MovePerson(theirs, other->GetGroups().front()));
        ASSERT_TRUE(other->RemoveGroup(other->GetGroups().back()));
        CQelGroup runners;
        runners.SetName("Runners");
        CQelGroup* stored = other->AddGroup(runners);
        ASSERT_EQ(stored->GetID(), team->GetID());
        ASSERT_TRUE(other->MovePerson(other->GetGroups().front().GetPersons().front(), *stored));
    }

    EXPECT_FALSE(manager->RemovePerson(*anna));

    EXPECT_EQ(file.QueryText("SELECT p.LastName || '@' || g.Name FROM Persons p JOIN Groups g ON g.ID = p.GroupID"),
              "Moss@Runners");
    ASSERT_EQ(recorder.Texts().size(), 1u);
    EXPECT_NE(recorder.Texts()[0].find("The person 'Anna Moss' had been moved to another group"), std::string::npos)
        << recorder.Texts()[0];
}

// Records that share their ID and Created with an older one: the tests a1
// and a2 merged again after the first merged test was deleted (under
// another protocol), and a test without a creation time whose freed ID a
// synchronisation gives to another such test of another person.
enum class Newcomer { MergedAgain, WithoutCreated };

// A delete or edit of this copy on the older record, which another copy
// replaced by the newcomer, and the file afterwards: tests @ person # protocol.
struct ActOnAReplacedTest {
    const char* name;
    Newcomer newcomer;
    bool (*act)(CQelBDataManager& manager, CQelTest& held);
    const char* file;
    const char* told;
};

void PrintTo(const ActOnAReplacedTest& act, std::ostream* out)
{
    *out << act.name;
}

bool DeleteHeld(CQelBDataManager& manager, CQelTest& held)
{
    return manager.DeleteTest(held);
}

bool EditHeld(CQelBDataManager& manager, CQelTest& held)
{
    const CQelTest before = held;
    held.SetSupervisor("Sue");
    return manager.UpdateTest(held, before);
}

constexpr const char* kNothingWritten = "Nothing has been written for it.";

const ActOnAReplacedTest kActsOnAReplacedTest[] = {
    {"DeleteOfATestMergedAgain", Newcomer::MergedAgain, DeleteHeld, "1 a1@1#0, 2 a2@1#0, 3 @1#2", kNothingDeleted},
    {"EditOfATestMergedAgain", Newcomer::MergedAgain, EditHeld, "1 a1@1#0, 2 a2@1#0, 3 @1#2", kNothingWritten},
    {"DeleteOfATestWithoutCreated", Newcomer::WithoutCreated, DeleteHeld, "1 a1@1#0, 2 b@2#0", kNothingDeleted},
    {"EditOfATestWithoutCreated", Newcomer::WithoutCreated, EditHeld, "1 a1@1#0, 2 b@2#0", kNothingWritten},
};

class ActOnAReplacedTestTest : public CQelBDataManagerTest,
                               public ::testing::WithParamInterface<ActOnAReplacedTest> {
protected:
    CQelProtocol* AddTwoBoutProtocol(CQelBDataManager& owner, const std::string& name)
    {
        CQelProtocol protocol;
        protocol.SetName(name);
        protocol.SetWorkTime(30);
        protocol.SetBrakeWeights({7.5, 7.5});
        return owner.AddProtocol(protocol);
    }

    // a1 and a2 merged under protocol, as the browser stores the merge.
    static CQelTest* Merge(CQelBDataManager& owner, CQelTest& a1, CQelTest& a2, const CQelProtocol& protocol)
    {
        CQelTest merged(a1.GetPerson());
        merged.SetProtocol(&protocol);
        merged.SetTestDuration(30);
        merged.SetCreated(std::min(a1.GetCreated(), a2.GetCreated()));
        for (int i = 0; i < 2; ++i)
            merged.AddBout(CQelBout());
        return owner.AddMergedTest(merged, {&a1, &a2});
    }

    // The test this copy holds, which the other copy replaces.
    CQelTest& Hold(Newcomer newcomer)
    {
        CQelPerson* anna = AddPerson(*AddGroup("Club"), "Moss");
        CQelTest* a1 = AddTest(*anna, "a1");
        if (newcomer == Newcomer::WithoutCreated) {
            CQelTest a2(anna);
            a2.SetName("a2");
            a2.SetFlyWheelLog({5, 6});
            CQelTest* held = manager->AddTest(a2, CreatedOnInsert::AsItIs);
            AddPerson(*AddGroup("Team"), "Berg");
            return *held;
        }
        CQelTest* a2 = AddTest(*anna, "a2");
        const CQelProtocol* keep = AddTwoBoutProtocol(*manager, "Keep");
        AddTwoBoutProtocol(*manager, "Other");
        return *Merge(*manager, *a1, *a2, *keep);
    }

    void ReplaceInTheOtherCopy(Newcomer newcomer, const CQelTest& held)
    {
        std::unique_ptr<CQelBDataManager> other = Open();
        CQelPerson& anna = other->GetGroups().front().GetPersons().front();
        std::map<std::string, CQelTest*> tests;
        for (CQelTest& test : other->GetTests(anna))
            tests[test.GetName()] = &test;
        CQelTest& older = *tests[held.GetName()];
        ASSERT_EQ(older.GetID(), held.GetID());
        ASSERT_TRUE(other->DeleteTest(older));
        CQelTest* replacing = nullptr;
        if (newcomer == Newcomer::MergedAgain) {
            replacing = Merge(*other, *tests["a1"], *tests["a2"], other->GetProtocols().back());
        } else {
            // As a synchronisation copies another file's test of Ben.
            CQelTest copy(&other->GetGroups().back().GetPersons().front());
            copy.SetName("b");
            copy.SetFlyWheelLog({7, 8});
            replacing = other->AddTest(copy, CreatedOnInsert::AsItIs);
        }
        ASSERT_NE(replacing, nullptr);
        ASSERT_EQ(replacing->GetID(), held.GetID());
        ASSERT_EQ(replacing->GetCreated(), held.GetCreated());
    }
};

// IDs come back and a Created is not always one record's: a merged test
// takes its oldest single's, a copied test of another program may have
// none. This copy's delete or edit of the record it holds never lands on
// the newcomer that took its ID and Created; it does nothing and says so.
TEST_P(ActOnAReplacedTestTest, ADeleteOrEditOfATestNeverLandsOnTheNewerOneWithItsIdAndCreated)
{
    CQelTest& held = Hold(GetParam().newcomer);
    ReplaceInTheOtherCopy(GetParam().newcomer, held);
    MessageTimeRecorder messages(*manager->GetDatabase());

    EXPECT_FALSE(GetParam().act(*manager, held));

    EXPECT_EQ(file.QueryText("SELECT group_concat(ID || ' ' || Name || '@' || PersonID || '#' || ProtocolID || "
                             "Supervisor, ', ') FROM (SELECT * FROM KorvelQVXTests ORDER BY ID)"),
              GetParam().file);
    EXPECT_EQ(Count("KorvelQVXBouts"), GetParam().newcomer == Newcomer::MergedAgain ? 2 : 0);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(messages.shownInTransaction.empty());
    EXPECT_NE(messages.texts.front().find("had been removed from the database by another user"), std::string::npos);
    EXPECT_NE(messages.texts.front().find(GetParam().told), std::string::npos) << messages.texts.front();
}

INSTANTIATE_TEST_SUITE_P(OtherCopy, ActOnAReplacedTestTest, ::testing::ValuesIn(kActsOnAReplacedTest),
                         [](const ::testing::TestParamInfo<ActOnAReplacedTest>& info) {
                             return std::string(info.param.name);
                         });

// Protocols are not in the change poll, so a copy may edit one for hours
// after another copy changed it. Each edit writes only the values its user
// changed: the other copy's Creator stays beside this copy's Information.
TEST_F(CQelBDataManagerTest, AProtocolEditWritesOnlyWhatItsUserChanged)
{
    CQelProtocol* sprint = AddProtocol("Sprint");
    {
        std::unique_ptr<CQelBDataManager> other = Open();
        CQelProtocol& theirs = other->GetProtocols().front();
        CQelProtocol edited = theirs;
        edited.SetCreator("Lab A");
        ASSERT_TRUE(other->UpdateProtocol(theirs, edited));
    }
    CQelProtocol edited = *sprint;
    edited.SetInformation("Two bouts");
    edited.SetBrakeWeights({7.5, 8.0, 9.0});

    EXPECT_TRUE(manager->UpdateProtocol(*sprint, edited));

    EXPECT_EQ(file.QueryText("SELECT Name || '/' || Creator || '/' || Information || '/' || Bouts || '/' || "
                             "length(BrakeWeights) FROM KorvelQVXProtocol"),
              "Sprint/Lab A/Two bouts/3/24");
    EXPECT_EQ(sprint->GetInformation(), "Two bouts");
    EXPECT_TRUE(recorder.Texts().empty());
}

// The default protocols share one Created, and so do their copies from
// other files: such a protocol is known by its bouts and their length as
// well, which its tests are matched to it by. A test ridden with one that
// another copy deleted, and whose ID a protocol of other bouts with the
// same Created took, goes under it stored again.
TEST_F(CQelBDataManagerTest, AProtocolWhoseCreatedOthersShareIsKnownByItsBouts)
{
    const std::string insert = "INSERT INTO KorvelQVXProtocol (ID, Name, Creator, Information, Created, Bouts, "
                               "WorkTime, RestTime, RestType, StartType, RPMForAutoStart, Inertia, BrakeType, "
                               "BrakeWeights) VALUES ";
    file.Exec(insert + "(1, 'Wingate', '', '', 41337.375, 1, 30, 0, 0, 1, 0, 0, 0, X'0000000000001E40'), "
                       "(2, 'Sprints', '', '', 41337.375, 2, 6, 30, 0, 1, 0, 0, 0, "
                       "X'0000000000001E400000000000001E40')");
    Restart();
    CQelPerson* anna = AddPerson(*AddGroup("Club"), "Moss");
    CQelProtocol& sprints = manager->GetProtocols().front();
    ASSERT_EQ(sprints.GetName(), "Sprints");
    file.Exec("DELETE FROM KorvelQVXProtocol WHERE ID = 2; " + insert +
              "(2, 'Wingate 45', '', '', 41337.375, 1, 45, 0, 0, 1, 0, 0, 0, X'0000000000001E40')");

    ASSERT_NE(AddTest(*anna, "ridden", 2, &sprints), nullptr);

    EXPECT_EQ(file.QueryText("SELECT p.ID || ' ' || p.Name FROM KorvelQVXTests t JOIN KorvelQVXProtocol p ON "
                             "p.ID = t.ProtocolID"),
              "3 Sprints");
    ASSERT_EQ(recorder.Texts().size(), 1u);
    EXPECT_NE(recorder.Texts()[0].find("The protocol 'Sprints' had been removed"), std::string::npos);
}

// Most default protocols are of one bout of one length: of those sharing a
// Created, one that another copy deleted, and whose ID another such default
// took, is known apart by its name. A stale delete then deletes nothing and
// a stale edit is stored again, both leaving the newcomer as it is.
TEST_F(CQelBDataManagerTest, ADefaultProtocolIsKnownApartFromAnotherOfItsBoutsByItsName)
{
    const std::string insert = "INSERT INTO KorvelQVXProtocol (ID, Name, Creator, Information, Created, Bouts, "
                               "WorkTime, RestTime, RestType, StartType, RPMForAutoStart, Inertia, BrakeType, "
                               "BrakeWeights) VALUES ";
    const std::string wingate = "', 'Lab', '', 41337.375, 1, 30, 0, 0, 1, 0, 0, 0, X'0000000000001E40')";
    const std::string protocols =
        "SELECT group_concat(ID || ' ' || Name || '/' || Creator || '/' || Information, ', ') FROM "
        "(SELECT * FROM KorvelQVXProtocol ORDER BY ID)";
    const struct {
        bool (*write)(CQelBDataManager& manager, CQelProtocol& legs);
        const char* file;
    } cases[] = {
        {[](CQelBDataManager& m, CQelProtocol& legs) { return m.DeleteProtocol(legs); },
         "1 Wingate/Lab/, 2 Wingate arms/Lab/"},
        {[](CQelBDataManager& m, CQelProtocol& legs) {
             CQelProtocol edited = legs;
             edited.SetInformation("Legs only");
             return m.UpdateProtocol(legs, edited);
         },
         "1 Wingate/Lab/, 2 Wingate arms/Lab/, 3 Wingate legs/Lab/Legs only"},
    };
    for (const auto& write : cases) {
        file.Exec("DELETE FROM KorvelQVXProtocol; " + insert + "(1, 'Wingate" + wingate + ", (2, 'Wingate legs" +
                  wingate);
        Restart();
        CQelProtocol& legs = manager->GetProtocols().back();
        ASSERT_EQ(legs.GetName(), "Wingate legs");
        file.Exec("DELETE FROM KorvelQVXProtocol WHERE ID = 2; " + insert + "(2, 'Wingate arms" + wingate);

        write.write(*manager, legs);

        EXPECT_EQ(file.QueryText(protocols), write.file);
    }
}

TEST(CQelBDataManagerInstanceTest, ProgramWideManagerRefusesUntilBoundThenRebuildsOnItsConnection)
{
    NotificationRecorder recorder;
    SqliteTestFile file;
    CQelBDataManager& manager = CQelBDataManager::Instance();
    EXPECT_EQ(&CQelBDataManager::Instance(), &manager);
    EXPECT_EQ(manager.GetDatabase(), nullptr);

    // Before it has a file, what needs one refuses and nothing is cached.
    CQelGroup club;
    club.SetName("Club");
    CQelProtocol protocol;
    using ENoDatabase = CBaseQelDataManager::ENoDatabase;
    EXPECT_THROW(manager.AddGroup(club), ENoDatabase);
    EXPECT_THROW(manager.AddProtocol(protocol), ENoDatabase);
    EXPECT_THROW(manager.CountTests(), ENoDatabase);
    EXPECT_THROW(manager.Reload(), ENoDatabase);
    EXPECT_THROW(manager.BeginTransaction(), ENoDatabase);
    EXPECT_TRUE(manager.GetGroups().empty());
    EXPECT_TRUE(manager.GetProtocols().empty());
    EXPECT_EQ(manager.CountPersons(), 0);

    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    ASSERT_TRUE(database->Open(file.PathText()));
    manager.SetDatabase(std::move(database));
    CaQelDatabase* bound = manager.GetDatabase();
    EXPECT_EQ(file.QueryText("SELECT Version FROM SoftwareVersion"), FileVersion());

    file.Exec("INSERT INTO Groups (ID, Name) VALUES (1, 'Club'); INSERT INTO KorvelQVXProtocol (ID) VALUES (1);");
    manager.SetDatabase(*bound);
    EXPECT_EQ(manager.GetDatabase(), bound);
    EXPECT_EQ(manager.GetGroups().size(), 1u);
    EXPECT_EQ(manager.GetProtocols().size(), 1u);

    CQelDatabase_SQLite stranger("Qel Database v.3.0");
    EXPECT_THROW(manager.SetDatabase(stranger), std::logic_error);
}

} // namespace
