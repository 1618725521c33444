#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "DatabaseSync.h"
#include "Exception.h"
#include "NotificationRecorder.h"
#include "SqliteTestFile.h"

namespace {

std::unique_ptr<CQelBDataManager> OpenManager(const SqliteTestFile& file)
{
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    database->SetBusyRetryLimit(20);
    EXPECT_TRUE(database->Open(file.PathText()));
    return std::make_unique<CQelBDataManager>(std::move(database));
}

CQelProtocol* AddProtocol(CQelBDataManager& manager, const std::string& name)
{
    CQelProtocol protocol;
    protocol.SetName(name);
    protocol.SetCreator("Lab");
    protocol.SetBrakeWeights({7.5, 7.5});
    protocol.SetWorkTime(30);
    return manager.AddProtocol(protocol);
}

// The group G with the person X Ray, as A has them; the synchronisation
// takes them for equal on either side.
CQelPerson* AddGroupGWithX(CQelBDataManager& manager)
{
    CQelGroup group;
    group.SetName("G");
    group.SetContactLastName("Berg");
    CQelPerson person(manager.AddGroup(group));
    person.SetFirstName("X");
    person.SetLastName("Ray");
    person.SetSex("M");
    person.SetDateOfBirth(31000);
    return manager.AddPerson(person);
}

// A has protocol P (ID 1) and group G with person X, who has two tests of two
// bouts; B has P as ID 5.
class DatabaseSyncTest : public ::testing::Test {
protected:
    DatabaseSyncTest() : a("a.s3db"), b("b.s3db")
    {
        auto first = OpenManager(a);
        const CQelProtocol* p = AddProtocol(*first, "P");
        CQelPerson* x = AddGroupGWithX(*first);
        for (int t = 0; t < 2; ++t) {
            CQelTest test(x);
            test.SetSupervisor("Tom");
            test.SetAdditionalInfo("test " + std::to_string(t));
            test.SetProtocol(p);
            test.SetPersonWeight(72000);
            for (int i = 0; i < 2; ++i) {
                CQelBout bout;
                bout.SetExecuteNumber(i);
                bout.SetBrakeWeight(7.5);
                bout.SetDuration(30);
                bout.SetFlyWheelLog({1000 + t, 5000 + i, 9000 + i * t});
                bout.SetHeartRateLog({60, 61});
                test.AddBout(bout);
            }
            EXPECT_NE(first->AddTest(test), nullptr);
        }

        auto second = OpenManager(b);
        for (int i = 1; i <= 4; ++i)
            AddProtocol(*second, "Other " + std::to_string(i));
        AddProtocol(*second, "P");
        b.Exec("DELETE FROM KorvelQVXProtocol WHERE Name LIKE 'Other%'");
    }

    // Import then Export, as Synchronize does, each on freshly loaded managers.
    void Synchronize()
    {
        auto current = OpenManager(a);
        auto target = OpenManager(b);
        DatabaseSync::Copy(*target, *current, [](int, int, int, int) {});
        current = OpenManager(a);
        target = OpenManager(b);
        DatabaseSync::Copy(*current, *target, [this](int g, int groups, int p, int persons) {
            steps.push_back({g, groups, p, persons});
        });
    }

    std::vector<std::int64_t> Counts(SqliteTestFile& file)
    {
        std::vector<std::int64_t> counts;
        for (const char* table : {"Groups", "Persons", "KorvelQVXTests", "KorvelQVXBouts", "KorvelQVXTestSettings",
                                  "KorvelQVXProtocol", "KorvelQVXTestSetup"})
            counts.push_back(file.QueryInt(std::string("SELECT COUNT(*) FROM ") + table));
        return counts;
    }

    NotificationRecorder notes;
    SqliteTestFile a;
    SqliteTestFile b;
    std::vector<std::array<int, 4>> steps;
};

} // namespace

TEST_F(DatabaseSyncTest, SynchronizeCopiesWhatEachSideLacksWithTheReceiversIDs)
{
    const std::vector<std::int64_t> before = Counts(a);
    Synchronize();
    EXPECT_EQ(Counts(b), (std::vector<std::int64_t>{1, 1, 2, 4, 1, 1, 0}));
    EXPECT_EQ(b.QueryInt("SELECT COUNT(*) FROM KorvelQVXTests WHERE ProtocolID = 5"), 2);
    EXPECT_EQ(b.QueryText("SELECT SeatHeight || '/' || TestTime || '/' || StartFoot FROM KorvelQVXTestSettings"),
              "0/0/1");
    // A gains nothing but nothing of it is changed (it had no settings row and
    // its person was not in B when A received).
    EXPECT_EQ(Counts(a), before);
    EXPECT_EQ(steps, (std::vector<std::array<int, 4>>{{1, 1, 1, 1}}));

    auto inA = OpenManager(a);
    auto inB = OpenManager(b);
    CQelPerson& xa = *inA->GetGroups().front().GetFirstPerson();
    CQelPerson& xb = *inB->GetGroups().front().GetFirstPerson();
    auto testsA = inA->GetTests(xa);
    auto testsB = inB->GetTests(xb);
    ASSERT_EQ(testsA.size(), testsB.size());
    for (auto ta = testsA.begin(), tb = testsB.begin(); ta != testsA.end(); ++ta, ++tb) {
        inA->LoadBouts(*ta);
        inB->LoadBouts(*tb);
        EXPECT_EQ(ta->GetCreated(), tb->GetCreated());
        EXPECT_EQ(ta->GetAdditionalInfo(), tb->GetAdditionalInfo());
        EXPECT_EQ(tb->RequireProtocol().GetID(), 5);
        ASSERT_EQ(ta->GetBouts().size(), tb->GetBouts().size());
        for (std::size_t i = 0; i < ta->GetBouts().size(); ++i) {
            EXPECT_EQ(ta->GetBouts()[i].GetFlyWheelLog(), tb->GetBouts()[i].GetFlyWheelLog());
            EXPECT_EQ(ta->GetBouts()[i].GetBrakeWeight(), tb->GetBouts()[i].GetBrakeWeight());
        }
    }

    const std::vector<std::int64_t> afterA = Counts(a);
    const std::vector<std::int64_t> afterB = Counts(b);
    Synchronize();
    // The second run gives A the settings row of X, which B now has.
    EXPECT_EQ(Counts(b), afterB);
    std::vector<std::int64_t> expectedA = afterA;
    expectedA[4] += 1;
    EXPECT_EQ(Counts(a), expectedA);
    Synchronize();
    EXPECT_EQ(Counts(a), expectedA);
    EXPECT_EQ(Counts(b), afterB);
    EXPECT_TRUE(notes.Texts().empty());
}

TEST_F(DatabaseSyncTest, ARunThatFailsHalfWayLeavesTheReceiverByteForByte)
{
    b.Exec("CREATE TRIGGER refuse_tests BEFORE INSERT ON KorvelQVXTests BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    b.Disconnect();
    auto current = OpenManager(a);
    auto target = OpenManager(b);
    const std::string bytes = b.Folder().Read("b.s3db");
    EXPECT_THROW(DatabaseSync::Copy(*current, *target, [](int, int, int, int) {}), Exception);
    EXPECT_TRUE(b.Folder().Read("b.s3db") == bytes) << "the receiving file changed";
    EXPECT_FALSE(std::filesystem::exists(b.Path().string() + "-journal"));
}

// Tests copied without the bouts that could not be read would pass the next
// run's duplicate check and stay without them for good.
TEST_F(DatabaseSyncTest, SenderBoutsThatCannotBeReadStopTheRunAndLeaveTheReceiverAsItWas)
{
    auto current = OpenManager(a);
    auto target = OpenManager(b);
    a.Exec("ALTER TABLE KorvelQVXBouts RENAME TO HiddenBouts");
    const std::vector<std::int64_t> before = Counts(b);
    EXPECT_THROW(DatabaseSync::Copy(*current, *target, [](int, int, int, int) {}), Exception);
    EXPECT_EQ(Counts(b), before);
}

// Rows that other programs and older files leave: zeros beside a brake
// weight, NULLs. The receiver keeps its row as it is, and X's tests arrive.
TEST_F(DatabaseSyncTest, AReceiverWithAnyTestSettingsRowForThePersonStillTakesItsTests)
{
    const char* const rows[] = {"0, 0, 7, 65.5, 0", "NULL, NULL, NULL, NULL, NULL", "0, NULL, 0, 72.5, 1",
                                "0, 0, 0, 0, 1"};
    for (const char* row : rows) {
        SqliteTestFile receiving("r.s3db");
        {
            auto receiver = OpenManager(receiving);
            const CQelPerson* x = AddGroupGWithX(*receiver);
            receiving.Exec("INSERT INTO KorvelQVXTestSettings VALUES (" + std::to_string(x->GetID()) + ", " + row +
                           ")");
        }
        const std::string settings = "SELECT quote(SeatHeight) || '/' || quote(TestTime) || '/' || "
                                     "quote(BrakeWeight) || '/' || quote(PersonWeight) || '/' || quote(StartFoot) "
                                     "FROM KorvelQVXTestSettings";
        const std::string before = receiving.QueryText(settings);
        auto sender = OpenManager(a);
        auto receiver = OpenManager(receiving);
        EXPECT_NO_THROW(DatabaseSync::Copy(*sender, *receiver, [](int, int, int, int) {})) << row;
        EXPECT_EQ(receiving.QueryInt("SELECT COUNT(*) FROM KorvelQVXTests"), 2) << row;
        EXPECT_EQ(receiving.QueryInt("SELECT COUNT(*) FROM KorvelQVXTestSettings"), 1) << row;
        EXPECT_EQ(receiving.QueryText(settings), before) << row;
    }
    EXPECT_TRUE(notes.Texts().empty());
}

// The run counts new IDs up itself; they go on from each table's largest
// (gaps below it stay gaps), and every bout finds the test it was copied with.
TEST_F(DatabaseSyncTest, NewIDsGoOnFromTheReceiversLargestInEachTable)
{
    b.Exec("INSERT INTO Groups (ID, Name) VALUES (9, 'Other');"
           "INSERT INTO Persons (ID, LastName, GroupID) VALUES (12, 'Lee', 9);"
           "INSERT INTO KorvelQVXTests (ID, PersonID, Created) VALUES (40, 12, 30000);"
           "INSERT INTO KorvelQVXBouts (ExecuteNumber, TestID) VALUES (0, 40);");
    auto sender = OpenManager(a);
    auto receiver = OpenManager(b);
    DatabaseSync::Copy(*sender, *receiver, [](int, int, int, int) {});

    EXPECT_EQ(b.QueryText("SELECT group_concat(ID) FROM (SELECT ID FROM Groups ORDER BY ID)"), "9,10");
    EXPECT_EQ(b.QueryText("SELECT group_concat(ID) FROM (SELECT ID FROM Persons ORDER BY ID)"), "12,13");
    EXPECT_EQ(b.QueryText("SELECT group_concat(ID || ':' || PersonID || ':' || AdditionalInfo) FROM "
                          "(SELECT * FROM KorvelQVXTests WHERE ID > 40 ORDER BY ID)"),
              "41:13:test 0,42:13:test 1");
    // A's tests are 1 and 2.
    const std::string bouts = "SELECT group_concat((TestID + %) || ':' || hex(FlyWheelLog)) FROM "
                              "(SELECT * FROM KorvelQVXBouts WHERE TestID <> 40 ORDER BY rowid)";
    auto withOffset = [&](const char* offset) {
        std::string sql = bouts;
        return sql.replace(sql.find('%'), 1, offset);
    };
    EXPECT_EQ(b.QueryText(withOffset("0")), a.QueryText(withOffset("40")));
    EXPECT_EQ(b.QueryInt("SELECT COUNT(*) FROM KorvelQVXBouts WHERE TestID = 40"), 1);
    EXPECT_TRUE(notes.Texts().empty());
}

// Another program left tests without a creation time on both sides: 0, or
// NULL (as a NaN is stored). Each is copied once, with its Created as it is,
// and found again on every later run in both directions.
TEST_F(DatabaseSyncTest, TestsWithoutACreationTimeAreCopiedOnceAndFoundAgainOnLaterRuns)
{
    a.Exec("UPDATE KorvelQVXTests SET Created = NULL WHERE AdditionalInfo = 'test 0';"
           "UPDATE KorvelQVXTests SET Created = 0 WHERE AdditionalInfo = 'test 1';");
    {
        auto target = OpenManager(b);
        CQelTest test(AddGroupGWithX(*target));
        test.SetAdditionalInfo("from b");
        ASSERT_NE(target->AddTest(test), nullptr);
    }
    b.Exec("UPDATE KorvelQVXTests SET Created = NULL");
    const std::string tests = "SELECT group_concat(AdditionalInfo || ':' || quote(Created), ', ') FROM "
                              "(SELECT * FROM KorvelQVXTests ORDER BY AdditionalInfo)";

    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Synchronize();
        EXPECT_EQ(a.QueryText(tests), "from b:0.0, test 0:NULL, test 1:0.0");
        EXPECT_EQ(b.QueryText(tests), "from b:NULL, test 0:0.0, test 1:0.0");
    }
    EXPECT_TRUE(notes.Texts().empty());
}

// The receiver is the working file of a running copy whose picture of it is
// stale: another copy removed X there, and the next new person took X's ID
// (with a settings row of his own). The file lacks X, so X is copied into it
// with his tests and a settings row, and nothing goes to the newcomer.
TEST_F(DatabaseSyncTest, APersonRemovedFromTheReceiverMeanwhileIsCopiedAgainWithWhatHeGets)
{
    Synchronize();
    b.Exec("DELETE FROM KorvelQVXTests; DELETE FROM KorvelQVXBouts;");
    auto receiver = OpenManager(b);
    {
        auto other = OpenManager(b);
        CQelGroup& group = other->GetGroups().front();
        CQelPerson& x = group.GetPersons().front();
        const std::int32_t id = x.GetID();
        ASSERT_TRUE(other->RemovePerson(x));
        CQelPerson newcomer(&group);
        newcomer.SetLastName("New");
        CQelPerson* added = other->AddPerson(newcomer);
        ASSERT_NE(added, nullptr);
        ASSERT_EQ(added->GetID(), id);
        CQelTestSettings settings(added);
        settings.SetSeatHeight(40);
        ASSERT_TRUE(other->AddTestSettings(settings));
    }
    auto sender = OpenManager(a);
    DatabaseSync::Copy(*sender, *receiver, [](int, int, int, int) {});

    EXPECT_EQ(b.QueryText("SELECT group_concat(p.LastName) FROM KorvelQVXTests t JOIN Persons p ON p.ID = t.PersonID"),
              "Ray,Ray");
    EXPECT_EQ(b.QueryText("SELECT group_concat(p.LastName || ':' || s.SeatHeight) FROM KorvelQVXTestSettings s "
                          "JOIN Persons p ON p.ID = s.PersonID ORDER BY p.LastName"),
              "New:40,Ray:0");
    EXPECT_EQ(b.QueryInt("SELECT COUNT(*) FROM KorvelQVXTests WHERE PersonID NOT IN (SELECT ID FROM Persons)"), 0);
    EXPECT_TRUE(notes.Texts().empty());
}

// Another running copy removed the receiver's P and made an equal protocol
// anew, under another ID, while the receiver still lists P. The tests copied
// with P go to the equal protocol the file holds, never to the ID P had, and
// P is not stored a second time.
TEST_F(DatabaseSyncTest, AProtocolRemovedFromTheReceiverAndMadeAgainMeanwhileTakesTheTests)
{
    auto receiver = OpenManager(b);
    {
        auto other = OpenManager(b);
        ASSERT_TRUE(other->DeleteProtocol(other->GetProtocols().front()));
        ASSERT_NE(AddProtocol(*other, "P"), nullptr);
    }
    ASSERT_EQ(b.QueryInt("SELECT ID FROM KorvelQVXProtocol"), 1);
    auto sender = OpenManager(a);
    DatabaseSync::Copy(*sender, *receiver, [](int, int, int, int) {});

    EXPECT_EQ(b.QueryText("SELECT group_concat(p.ID || ' ' || p.Name) FROM KorvelQVXTests t "
                          "JOIN KorvelQVXProtocol p ON p.ID = t.ProtocolID"),
              "1 P,1 P");
    EXPECT_EQ(b.QueryInt("SELECT COUNT(*) FROM KorvelQVXProtocol"), 1);
    EXPECT_TRUE(notes.Texts().empty());
}

namespace {

CQelGroup* AddGroupNamed(CQelBDataManager& manager, const std::string& name)
{
    CQelGroup group;
    group.SetName(name);
    return manager.AddGroup(group);
}

CQelPerson* AddAnna(CQelBDataManager& manager, CQelGroup* group)
{
    CQelPerson person(group);
    person.SetFirstName("Anna");
    person.SetLastName("Lind");
    person.SetSex("F");
    person.SetDateOfBirth(33000);
    return manager.AddPerson(person);
}

CQelGroup& GroupNamed(CQelBDataManager& manager, const std::string& name)
{
    for (CQelGroup& group : manager.GetGroups()) {
        if (group.GetName() == name)
            return group;
    }
    throw Exception("no group " + name);
}

// What the receiving file holds when its copy B last reloads, and what
// another copy A then writes there.
struct ChangeSinceReload {
    const char* name;
    std::function<void(CQelBDataManager&)> before;
    std::function<void(CQelBDataManager&)> change;
};

} // namespace

// The receiver's copy B has not reloaded since another copy A wrote the
// file: the sender's Club, Anna and Sprint are matched against what the file
// holds now, and each is there once, with the test on A's Anna and Sprint.
TEST(DatabaseSyncFileTest, WhatAnotherCopyAddedOrMovedSinceTheReceiversReloadIsFoundNotDoubled)
{
    const std::vector<ChangeSinceReload> cases = {
        {"a person added to the group",
         [](CQelBDataManager& m) {
             AddGroupNamed(m, "Club");
             AddProtocol(m, "Sprint");
         },
         [](CQelBDataManager& m) { AddAnna(m, &GroupNamed(m, "Club")); }},
        {"a person moved into the group",
         [](CQelBDataManager& m) {
             AddGroupNamed(m, "Club");
             AddAnna(m, AddGroupNamed(m, "Gym"));
             AddProtocol(m, "Sprint");
         },
         [](CQelBDataManager& m) {
             ASSERT_TRUE(m.MovePerson(GroupNamed(m, "Gym").GetPersons().front(), GroupNamed(m, "Club")));
         }},
        {"the group added", [](CQelBDataManager& m) { AddProtocol(m, "Sprint"); },
         [](CQelBDataManager& m) { AddAnna(m, AddGroupNamed(m, "Club")); }},
        {"the protocol added", [](CQelBDataManager& m) { AddAnna(m, AddGroupNamed(m, "Club")); },
         [](CQelBDataManager& m) { AddProtocol(m, "Sprint"); }},
    };

    NotificationRecorder notes;
    SqliteTestFile sending("s.s3db");
    {
        auto sender = OpenManager(sending);
        CQelTest test(AddAnna(*sender, AddGroupNamed(*sender, "Club")));
        test.SetAdditionalInfo("sprint 1");
        test.SetProtocol(AddProtocol(*sender, "Sprint"));
        ASSERT_NE(sender->AddTest(test), nullptr);
    }
    for (const ChangeSinceReload& c : cases) {
        SCOPED_TRACE(c.name);
        SqliteTestFile receiving("r.s3db");
        c.before(*OpenManager(receiving));
        auto b = OpenManager(receiving);
        c.change(*OpenManager(receiving));
        auto sender = OpenManager(sending);
        DatabaseSync::Copy(*sender, *b, [](int, int, int, int) {});

        EXPECT_EQ(receiving.QueryInt("SELECT COUNT(*) FROM Groups WHERE Name = 'Club'"), 1);
        EXPECT_EQ(receiving.QueryText("SELECT group_concat(g.Name) FROM Persons p JOIN Groups g ON g.ID = p.GroupID"),
                  "Club");
        EXPECT_EQ(receiving.QueryInt("SELECT COUNT(*) FROM KorvelQVXProtocol WHERE Name = 'Sprint'"), 1);
        EXPECT_EQ(receiving.QueryText("SELECT group_concat(p.FirstName || '/' || r.Name) FROM KorvelQVXTests t "
                                      "JOIN Persons p ON p.ID = t.PersonID JOIN KorvelQVXProtocol r ON "
                                      "r.ID = t.ProtocolID"),
                  "Anna/Sprint");
    }
    EXPECT_TRUE(notes.Texts().empty());
}
