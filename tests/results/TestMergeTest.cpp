/*
 * Checks TestMerge::Store against a real SQLite file. Several single tests of one person are
 * merged into one new stored test under a protocol, and each single test becomes a bout of it. The
 * fixture creates the group, person and protocol through the data manager. The test reopens the
 * file afterwards, so only what was stored gets checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "NotificationRecorder.h"
#include "SqliteTestFile.h"
#include "TestMerge.h"

namespace {

// A person with single tests in a real file, and a protocol of 25-s bouts.
class TestMergeTest : public ::testing::Test {
protected:
    TestMergeTest()
    {
        // Every record here is added through the manager, so the pointers kept are to the
        // manager's stored records.
        manager = Open();
        CQelGroup newGroup;
        newGroup.SetName("Sprinters");
        CQelGroup* group = manager->AddGroup(newGroup);
        CQelPerson newPerson(group);
        newPerson.SetLastName("Berg");
        person = manager->AddPerson(newPerson);
        CQelProtocol newProtocol;
        newProtocol.SetName("Three bouts");
        newProtocol.SetWorkTime(25);
        protocol = manager->AddProtocol(newProtocol);
    }

    std::unique_ptr<CQelBDataManager> Open()
    {
        // The manager takes ownership of the opened database, and each call to Open gives a fresh
        // manager over the same file.
        auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
        EXPECT_TRUE(database->Open(file.PathText()));
        return std::make_unique<CQelBDataManager>(std::move(database));
    }

    CQelTest* AddSingleTest(double created, std::int32_t brakeGrams, std::int32_t firstPulse)
    {
        // Every value is derived from brakeGrams so each source test can be recognised. A brake
        // weight of 7000 gives a person weight of 77000 and 7449 sampling magnets, and firstPulse
        // fills both logs.
        CQelTest test(person);
        test.SetCreated(created);
        test.SetBrakeWeight(brakeGrams);
        test.SetPersonWeight(70000 + brakeGrams);
        test.SetSamplingMagnets(449 + brakeGrams);
        test.SetTestDuration(30);
        test.SetFlyWheelLog({-1, firstPulse, firstPulse + 1000});
        test.SetHeartRateLog({firstPulse});
        return manager->AddTest(test);
    }

    NotificationRecorder notes;
    SqliteTestFile file;
    std::unique_ptr<CQelBDataManager> manager;
    CQelPerson* person = nullptr;
    CQelProtocol* protocol = nullptr;
};

} // namespace

TEST_F(TestMergeTest, EachTestBecomesABoutNumberedByAgeInOneStoredTest)
{
    // Given newest first, as the browser lists them; two of the same moment.
    const std::vector<CQelTest*> tests = {AddSingleTest(45003.0, 7000, 300), AddSingleTest(45001.0, 6500, 100),
                                          AddSingleTest(45003.0, 7500, 500), AddSingleTest(45002.0, 6000, 200)};
    // Store returns null on failure, so the merged test must exist before the file is reopened.
    ASSERT_NE(TestMerge::Store(*manager, tests, *protocol), nullptr);

    // Read back from the file.
    manager = Open();
    CQelPerson& stored = *manager->GetGroups().front().GetPersons().begin();
    std::list<CQelTest>& all = manager->GetTests(stored);
    // The four single tests remain, plus the merged one.
    ASSERT_EQ(all.size(), 5u);
    CQelTest* merged = nullptr;
    for (CQelTest& test : all) {
        // Only the merged test has a protocol, since the single tests were made with a person
        // alone.
        if (test.GetProtocol() != nullptr)
            merged = &test;
    }
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetProtocol()->GetName(), "Three bouts");
    // The merged test takes the oldest creation time and uses the protocol's work time as its
    // duration. Its weights and sampling magnets come from the first test in the given list: 70000
    // + 7000 and 449 + 7000.
    EXPECT_EQ(merged->GetCreated(), 45001.0);
    EXPECT_EQ(merged->GetTestDuration(), 25);
    EXPECT_EQ(merged->GetPersonWeight(), 77000); // the first test's
    EXPECT_EQ(merged->GetBrakeWeight(), 7000);
    EXPECT_EQ(merged->GetSamplingMagnets(), 7449);

    // Loads the merged test's bouts from the file before they are checked.
    manager->LoadBouts(*merged);
    struct Bout {
        std::int32_t number;
        double created;
        double brakeKg;
        std::int32_t firstPulse;
    };
    // Bouts keep the given order, but their numbers rank the creation times. 45001 gets 0, 45002
    // gets 1, and both tests at 45003 share 2. Brake kilograms are the source grams divided by
    // 1000.
    const Bout expected[] = {{2, 45003.0, 7.0, 300}, {0, 45001.0, 6.5, 100}, {2, 45003.0, 7.5, 500},
                             {1, 45002.0, 6.0, 200}};
    ASSERT_EQ(merged->GetBouts().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const CQelBout& bout = merged->GetBouts()[i];
        EXPECT_EQ(bout.GetExecuteNumber(), expected[i].number);
        EXPECT_EQ(bout.GetCreated(), expected[i].created);
        EXPECT_DOUBLE_EQ(bout.GetBrakeWeight(), expected[i].brakeKg);
        // Each bout takes the protocol's 25 s work time, not the sources' 30 s.
        EXPECT_EQ(bout.GetDuration(), 25);
        EXPECT_EQ(bout.GetFlyWheelLog(), (FlyWheelLog{-1, expected[i].firstPulse, expected[i].firstPulse + 1000}));
        EXPECT_EQ(bout.GetHeartRateLog(), HeartRateLog{expected[i].firstPulse});
    }
    // A merge that succeeds shows no notification.
    EXPECT_TRUE(notes.Texts().empty());
}
