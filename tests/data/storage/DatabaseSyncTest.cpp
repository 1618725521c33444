#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "DatabaseSync.h"
#include "Exception.h"
#include "MessageTimeRecorder.h"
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
// (with a settings row of his own). X's tests and a settings row go to X
// stored again, none to the newcomer.
TEST_F(DatabaseSyncTest, APersonRemovedFromTheReceiverMeanwhileIsStoredAgainWithWhatHeGets)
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
    MessageTimeRecorder messages(*receiver->GetDatabase());
    DatabaseSync::Copy(*sender, *receiver, [](int, int, int, int) {});

    EXPECT_EQ(b.QueryText("SELECT group_concat(p.LastName) FROM KorvelQVXTests t JOIN Persons p ON p.ID = t.PersonID"),
              "Ray,Ray");
    EXPECT_EQ(b.QueryText("SELECT group_concat(p.LastName || ':' || s.SeatHeight) FROM KorvelQVXTestSettings s "
                          "JOIN Persons p ON p.ID = s.PersonID ORDER BY p.LastName"),
              "New:40,Ray:0");
    EXPECT_EQ(b.QueryInt("SELECT COUNT(*) FROM KorvelQVXTests WHERE PersonID NOT IN (SELECT ID FROM Persons)"), 0);
    // Told after the run, not while it holds the file.
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(messages.shownInTransaction.empty());
    EXPECT_NE(messages.texts.front().find("'X Ray'"), std::string::npos) << messages.texts.front();
}

// Another running copy removed the receiver's P and made an equal protocol
// anew, under another ID, while the receiver still lists P. The tests copied
// with P go to P stored again, never to the ID P had.
TEST_F(DatabaseSyncTest, AProtocolRemovedFromTheReceiverMeanwhileIsStoredAgainWithTheTestsItGets)
{
    auto receiver = OpenManager(b);
    {
        auto other = OpenManager(b);
        ASSERT_TRUE(other->DeleteProtocol(other->GetProtocols().front()));
        ASSERT_NE(AddProtocol(*other, "P"), nullptr);
    }
    ASSERT_EQ(b.QueryInt("SELECT ID FROM KorvelQVXProtocol"), 1);
    auto sender = OpenManager(a);
    MessageTimeRecorder messages(*receiver->GetDatabase());
    DatabaseSync::Copy(*sender, *receiver, [](int, int, int, int) {});

    EXPECT_EQ(b.QueryText("SELECT group_concat(p.ID || ' ' || p.Name) FROM KorvelQVXTests t "
                          "JOIN KorvelQVXProtocol p ON p.ID = t.ProtocolID"),
              "2 P,2 P");
    EXPECT_EQ(
        b.QueryInt("SELECT COUNT(*) FROM KorvelQVXTests WHERE ProtocolID NOT IN (SELECT ID FROM KorvelQVXProtocol)"),
        0);
    // Told after the run, not while it holds the file.
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(messages.shownInTransaction.empty());
    EXPECT_NE(messages.texts.front().find("The protocol 'P' had been removed"), std::string::npos)
        << messages.texts.front();
}
