/*
 * Checks the controllers for tests, bouts, protocols, test settings and test setups, and the
 * adding of columns to tables written by an earlier version. TestDataCtrlTest builds the tests,
 * bouts and protocols controllers as members, so their tables exist before each test body runs.
 * Raw rows planted through `file` then show how odd stored values are read back. Loaded tests,
 * bouts and protocols are linked by pointer to the person, test or protocol objects passed to the
 * load, so those objects must outlive whatever was loaded. UpgradeTest instead plants tables of
 * the old shape in SetUp, before any controller is built.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "CGroupQelDataCtrl.h"
#include "CPersonQelDataCtrl.h"
#include "CQelBoutDataCtrl.h"
#include "CQelProtocolDataCtrl.h"
#include "CQelTestDataCtrl.h"
#include "CQelTestSettingsDataCtrl.h"
#include "CQelTestSetupDataCtrl.h"
#include "DataCtrlFixture.h"
#include "QelSchema.h"

namespace {

class TestDataCtrlTest : public DataCtrlFixture {
protected:
    // Every planted row uses PersonID 7, which matches this person.
    void SetUp() override { person.SetID(7); }

    // Loads the tests of `person`, expects exactly one, and returns a copy of it; its protocol
    // pointer is resolved by ID against `protocols`.
    CQelTest Load(std::list<CQelProtocol>& protocols)
    {
        // PersonTests is keyed by person pointer, so lookups must use &person, not a person with
        // an equal ID.
        PersonTests loaded;
        EXPECT_EQ(tests.LoadPersonTests(person, loaded, protocols), 1);
        EXPECT_EQ(loaded[&person].size(), 1u);
        return loaded[&person].front();
    }

    CQelPerson person;
    // Members are built after the fixture base, so these controllers open on its database and
    // create their tables before SetUp runs.
    CQelTestDataCtrl tests{database};
    CQelBoutDataCtrl bouts{database};
    CQelProtocolDataCtrl protocols{database};
};

TEST_F(TestDataCtrlTest, TestRoundTripsWithLogsAndProtocol)
{
    // Three protocols with IDs 1 to 3; the test refers to the last one by pointer, and the load
    // must find it again by its ID.
    std::list<CQelProtocol> list(3);
    int id = 1;
    for (CQelProtocol& p : list)
        p.SetID(id++);

    CQelTest test(&person);
    test.SetCreated(41337.5);
    test.SetName("Wingate");
    test.SetSupervisor("Dr. \u00d6");
    test.SetAdditionalInfo("notes");
    test.SetPersonWeight(80000.5);
    test.SetBrakeWeight(6000);
    test.SetTestDuration(30);
    // Log entries, the negative one included, must come back unchanged.
    test.SetFlyWheelLog({-1, 100, 2000, 268435455});
    test.SetHeartRateLog({5, 6});
    test.SetInertia(true);
    test.SetProtocol(&list.back());
    test.SetSamplingMagnets(449);
    // As the first row of the table, the test gets ID 1.
    ASSERT_TRUE(tests.Insert(test));
    EXPECT_EQ(test.GetID(), 1);
    EXPECT_EQ(test.GetCreated(), 41337.5); // a test keeps its own start time

    const CQelTest loaded = Load(list);
    EXPECT_EQ(loaded.GetID(), 1);
    EXPECT_EQ(loaded.GetPerson(), &person);
    EXPECT_EQ(loaded.GetCreated(), 41337.5);
    EXPECT_EQ(loaded.GetName(), "Wingate");
    EXPECT_EQ(loaded.GetSupervisor(), "Dr. \u00d6");
    EXPECT_EQ(loaded.GetAdditionalInfo(), "notes");
    EXPECT_EQ(loaded.GetPersonWeight(), 80000.5);
    EXPECT_EQ(loaded.GetBrakeWeight(), 6000);
    EXPECT_EQ(loaded.GetTestDuration(), 30);
    EXPECT_EQ(loaded.GetFlyWheelLog(), test.GetFlyWheelLog());
    EXPECT_EQ(loaded.GetHeartRateLog(), test.GetHeartRateLog());
    EXPECT_TRUE(loaded.GetInertia());
    // The very same list element, not a new protocol object.
    EXPECT_EQ(loaded.GetProtocol(), &list.back());
    EXPECT_EQ(loaded.GetSamplingMagnets(), 449);
    EXPECT_TRUE(loaded.GetBouts().empty()); // bouts are loaded on request

    // A test without a preset Created gets the current time on Insert.
    CQelTest undated(&person);
    ASSERT_TRUE(tests.Insert(undated));
    EXPECT_EQ(undated.GetID(), 2);
    EXPECT_GT(undated.GetCreated(), 40000.0);

    test.SetCreated(1.0);
    test.SetName("Renamed");
    // Update writes the name but not Created: the stored time stays 41337.5 although the object
    // now holds 1.0.
    ASSERT_TRUE(tests.Update(test));
    EXPECT_EQ(file.QueryText("SELECT Name || ' ' || Created FROM KorvelQVXTests WHERE ID = 1"), "Renamed 41337.5");
}

TEST_F(TestDataCtrlTest, StoredValuesAreReadAsTheProgramExpectsThem)
{
    std::list<CQelProtocol> list(1);
    // Only ID 3 can be resolved; any other stored ProtocolID yields no protocol.
    list.front().SetID(3);
    struct Case {
        const char* values; // BrakeWeight, ProtocolID, SamplingMagnets
        std::int32_t brakeWeight;
        bool hasProtocol;
        std::int32_t samplingMagnets;
    };
    // A real BrakeWeight is cut toward zero (2500.9 becomes 2500, -2500.9 becomes -2500) and
    // clamped to the int32 range (1e12 becomes its maximum). A ProtocolID of 0, 7 or NULL gives no
    // protocol, and a NULL SamplingMagnets reads as 0.
    const Case cases[] = {
        {"2500.9, 0, 2692", 2500, false, 2692},
        {"-2500.9, 3, 1", -2500, true, 2692},  // one magnet of older files
        {"1e12, 7, 6", std::numeric_limits<std::int32_t>::max(), false, 6},
        {"-1e12, NULL, NULL", std::numeric_limits<std::int32_t>::min(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        // Each case replaces the table's content with one row, so Load sees exactly that row.
        file.Exec("DELETE FROM KorvelQVXTests; INSERT INTO KorvelQVXTests (ID, PersonID, BrakeWeight, ProtocolID, "
                  "SamplingMagnets) VALUES (1, 7, " + std::string(c.values) + ")");
        const CQelTest loaded = Load(list);
        EXPECT_EQ(loaded.GetBrakeWeight(), c.brakeWeight);
        EXPECT_EQ(loaded.GetProtocol(), c.hasProtocol ? &list.front() : nullptr);
        EXPECT_EQ(loaded.GetSamplingMagnets(), c.samplingMagnets);
    }
}

TEST_F(TestDataCtrlTest, APersonWithoutTestsLeavesTheMapAlone)
{
    std::list<CQelProtocol> none;
    PersonTests loaded;
    CQelPerson other;
    loaded[&other].emplace_back(&other);
    // Person 7 has no rows: the load still succeeds, but it adds no key for that person and leaves
    // the other person's entry in place.
    EXPECT_EQ(tests.LoadPersonTests(person, loaded, none), 1);
    EXPECT_EQ(loaded.count(&person), 0u);
    EXPECT_EQ(loaded.size(), 1u);
}

TEST_F(TestDataCtrlTest, CountsAndDuplicateProbe)
{
    CQelProtocol protocol;
    // Only `test` uses protocol 4, so the protocol count is 1 of 2.
    protocol.SetID(4);
    CQelTest test(&person);
    test.SetCreated(41000.125);
    test.SetSupervisor("Sue");
    test.SetAdditionalInfo("x");
    test.SetProtocol(&protocol);
    ASSERT_TRUE(tests.Insert(test));
    CQelTest other(&person);
    ASSERT_TRUE(tests.Insert(other));

    EXPECT_EQ(tests.CountTests(), 2);
    EXPECT_EQ(tests.CountProtocolTests(protocol), 1);
    // TestExists matches creation time, supervisor, info and the person ID given as its second
    // argument, not the ID of the test's own person.
    EXPECT_TRUE(tests.TestExists(test, 7));
    EXPECT_FALSE(tests.TestExists(test, 8));
    test.SetAdditionalInfo("y");
    // A change to AdditionalInfo alone stops the stored row from matching.
    EXPECT_FALSE(tests.TestExists(test, 7));
    // Deleting the second test leaves only the first counted.
    ASSERT_TRUE(tests.Delete(other));
    EXPECT_EQ(tests.CountTests(), 1);
}

// The synchronisation reads every key once instead of one probe per test:
// a key is found exactly where the probe finds a row.
TEST_F(TestDataCtrlTest, StoredKeysFindWhatTheDuplicateProbeFinds)
{
    CQelTest plain(&person);
    plain.SetCreated(41000.125);
    plain.SetSupervisor("Sue");
    plain.SetAdditionalInfo("x");
    ASSERT_TRUE(tests.Insert(plain));
    CQelTest accented(&person);
    accented.SetCreated(41001.0);
    accented.SetSupervisor("J\u00f6rg \u20ac");
    ASSERT_TRUE(tests.Insert(accented));
    // Rows another program may leave: no supervisor, a date as text, an ID
    // past 32 bits, no creation time.
    file.Exec("INSERT INTO KorvelQVXTests (ID, PersonID, Created, Supervisor, AdditionalInfo) VALUES "
              "(10, 7, 41002.0, NULL, ''), (11, 7, 'soon', 'Sue', ''), (12, 4294967303, 41003.0, 'Sue', ''), "
              "(13, 7, NULL, 'Ned', '')");

    // ReadTestKeys returns the key of every stored row in one read.
    const std::optional<StoredTestKeys> keys = tests.ReadTestKeys();
    ASSERT_TRUE(keys.has_value());
    struct Case {
        const char* what;
        std::int32_t personID;
        double created;
        const char* supervisor;
        const char* info;
    };
    // Probes match a stored row, differ from it in one field, or are shaped like the odd rows
    // above. Which of them match is left to FindTest; the check is only that the key set agrees
    // with it in every case.
    const Case cases[] = {
        {"stored", 7, 41000.125, "Sue", "x"},
        {"other person", 8, 41000.125, "Sue", "x"},
        {"other info", 7, 41000.125, "Sue", "y"},
        {"other moment", 7, 41000.25, "Sue", "x"},
        {"stored in the file's code page", 7, 41001.0, "J\u00f6rg \u20ac", ""},
        {"empty where the row has none", 7, 41002.0, "", ""},
        {"date stored as text", 7, 0.0, "Sue", ""},
        {"person ID cut to 32 bits", 7, 41003.0, "Sue", ""},
        {"person ID clamped to 32 bits", std::numeric_limits<std::int32_t>::max(), 41003.0, "Sue", ""},
        {"no creation time, read as 0 as the loads read it", 7, 0.0, "Ned", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQelTest probe(&person);
        probe.SetCreated(c.created);
        probe.SetSupervisor(c.supervisor);
        probe.SetAdditionalInfo(c.info);
        // The test requires FindTest to give an answer for every probe.
        const std::optional<bool> found = tests.FindTest(probe, c.personID);
        ASSERT_TRUE(found.has_value());
        // KeyOf builds from a probe and a person ID the same kind of key that ReadTestKeys built
        // from each row.
        EXPECT_EQ(keys->contains(CQelTestDataCtrl::KeyOf(probe, c.personID)), *found);
    }
}

TEST_F(TestDataCtrlTest, BoutsTakeMissingBrakeWeightsAndStartsFromTheirTest)
{
    CQelProtocol percent;
    // Brake type 1 lists weights as a percentage of the person's weight; brake type 0 lists them
    // directly.
    percent.SetBrakeType(1);
    percent.SetBrakeWeights({7.5, 5.0});
    CQelProtocol kilograms;
    kilograms.SetBrakeType(0);
    kilograms.SetBrakeWeights({4.0});
    struct Case {
        const char* what;
        const CQelProtocol* protocol;
        double stored;
        std::int32_t executeNumber;
        double expected;
    };
    // A bout stored with brake weight 0 takes the protocol's weight at its ExecuteNumber. With
    // brake type 1 and person weight 80000, 7.5 gives 80000 × 7.5 / 100 = 6000, read as 6.0, and
    // 5.0 gives 4.0. With brake type 0, the listed 4.0 is taken as it is. A nonzero stored weight
    // wins, and an index outside the list, or no protocol, leaves 0.
    const Case cases[] = {
        {"percent of the body weight", &percent, 0.0, 0, 6.0},
        {"second bout", &percent, 0.0, 1, 4.0},
        {"kilograms", &kilograms, 0.0, 0, 4.0},
        {"own weight", &kilograms, 2.5, 0, 2.5},
        {"past the list", &kilograms, 0.0, 1, 0.0},
        {"negative number", &kilograms, 0.0, -1, 0.0},
        {"no protocol", nullptr, 0.0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQelTest test(&person);
        test.SetID(1);
        test.SetPersonWeight(80000);
        test.SetCreated(41000.5);
        test.SetProtocol(c.protocol);
        CQelBout bout(&test);
        bout.SetBrakeWeight(c.stored);
        bout.SetExecuteNumber(c.executeNumber);
        // The bout is stored without a start time of its own.
        ASSERT_TRUE(bouts.Insert(bout));

        CQelTest loaded = test;
        ASSERT_EQ(bouts.LoadTestBouts(loaded), 1);
        ASSERT_EQ(loaded.GetBouts().size(), 1u);
        EXPECT_DOUBLE_EQ(loaded.GetBouts()[0].GetBrakeWeight(), c.expected);
        // So on load it takes its test's Created.
        EXPECT_EQ(loaded.GetBouts()[0].GetCreated(), 41000.5);
        // Loaded bouts point at the test object they were loaded into, here the copy.
        EXPECT_EQ(loaded.GetBouts()[0].GetTest(), &loaded);
        // Delete removes the test's bouts, so the next case again loads exactly one.
        ASSERT_TRUE(bouts.Delete(bout));
    }
}

TEST_F(TestDataCtrlTest, BoutsComeBackInStoredOrderAndGoTogether)
{
    CQelTest test(&person);
    test.SetID(1);
    CQelTest other(&person);
    other.SetID(2);
    // The insertion order differs on purpose from numeric order.
    for (std::int32_t number : {2, 0, 1}) {
        CQelBout bout(&test);
        bout.SetExecuteNumber(number);
        bout.SetBrakeWeight(1.5 + number);
        bout.SetDuration(10 + number);
        bout.SetFlyWheelLog({-1, number});
        bout.SetHeartRateLog({number});
        bout.SetCreated(41000.0 + number);
        ASSERT_TRUE(bouts.Insert(bout));
    }
    CQelBout foreign(&other);
    ASSERT_TRUE(bouts.Insert(foreign));

    // Only test 1's bouts come back; the foreign bout belongs to test 2.
    ASSERT_EQ(bouts.LoadTestBouts(test), 1);
    ASSERT_EQ(test.GetBouts().size(), 3u);
    // Bouts come back in the order they were stored, not sorted by ExecuteNumber.
    const std::int32_t expected[] = {2, 0, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        const CQelBout& bout = test.GetBouts()[i];
        EXPECT_EQ(bout.GetExecuteNumber(), expected[i]);
        EXPECT_EQ(bout.GetBrakeWeight(), 1.5 + expected[i]);
        EXPECT_EQ(bout.GetDuration(), 10 + expected[i]);
        EXPECT_EQ(bout.GetFlyWheelLog(), (FlyWheelLog{-1, expected[i]}));
        EXPECT_EQ(bout.GetHeartRateLog(), HeartRateLog{expected[i]});
        EXPECT_EQ(bout.GetCreated(), 41000.0 + expected[i]);
    }

    CQelBout stored = test.GetBouts()[0];
    EXPECT_TRUE(bouts.Update(stored)); // bouts are never changed once stored
    CQelBout any(&test);
    // A fresh bout of the same test deletes every bout of that test, leaving only test 2's bout.
    ASSERT_TRUE(bouts.Delete(any));
    EXPECT_EQ(file.QueryText("SELECT group_concat(TestID) FROM KorvelQVXBouts"), "2");
}

TEST_F(TestDataCtrlTest, AnOlderTestWithItsOwnLogIsShownAsOneBout)
{
    // No stored bouts and no log of its own: the load succeeds with nothing.
    CQelTest empty(&person);
    empty.SetID(1);
    ASSERT_EQ(bouts.LoadTestBouts(empty), 1);
    EXPECT_TRUE(empty.GetBouts().empty());

    // A test with its own fly wheel log but no stored bouts gets one bout built from its fields.
    CQelTest older(&person);
    older.SetID(2);
    older.SetBrakeWeight(5500);
    older.SetTestDuration(30);
    older.SetCreated(39000.75);
    older.SetFlyWheelLog({100, 200, 300});
    older.SetHeartRateLog({1});
    ASSERT_EQ(bouts.LoadTestBouts(older), 1);
    ASSERT_EQ(older.GetBouts().size(), 1u);
    const CQelBout& bout = older.GetBouts()[0];
    EXPECT_EQ(bout.GetExecuteNumber(), 0);
    // The test's integer brake weight of 5500 becomes 5.5 in the bout, divided by 1000.
    EXPECT_DOUBLE_EQ(bout.GetBrakeWeight(), 5.5);
    EXPECT_EQ(bout.GetDuration(), 30);
    EXPECT_EQ(bout.GetFlyWheelLog(), older.GetFlyWheelLog());
    EXPECT_EQ(bout.GetHeartRateLog(), older.GetHeartRateLog());
    EXPECT_EQ(bout.GetCreated(), 39000.75);
    // The built bout lives only in memory; nothing is written to the file.
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM KorvelQVXBouts"), 0);
}

// What the browser's Compare loads in one pass equals what each test loads alone.
TEST_F(TestDataCtrlTest, ManyTestsLoadTheirBoutsInOnePassAsEachAlone)
{
    CQelProtocol protocol;
    protocol.SetBrakeWeights({6.0, 7.0});
    std::vector<CQelTest> stored;
    // The last ID is the int32 maximum, the value an oversized TestID is clamped to when read.
    for (std::int32_t id : {1, 2, 3, std::numeric_limits<std::int32_t>::max()})
        stored.emplace_back(&person).SetID(id);
    // Test 1's protocol supplies the weights for its bouts stored with 0.
    stored[0].SetProtocol(&protocol);
    stored[2].SetFlyWheelLog({100, 200}); // an older test with its own log
    stored[2].SetBrakeWeight(5000);
    // Bouts of tests 1 and 2 interleaved, one with a brake weight from the protocol.
    const std::pair<int, std::int32_t> rows[] = {{0, 1}, {1, 0}, {0, 0}, {1, 1}, {0, 2}};
    for (const auto& [test, number] : rows) {
        CQelBout bout(&stored[static_cast<std::size_t>(test)]);
        bout.SetExecuteNumber(number);
        bout.SetBrakeWeight(number == 0 ? 0.0 : 2.5);
        bout.SetFlyWheelLog({-1, test, number});
        ASSERT_TRUE(bouts.Insert(bout));
    }
    // Rows no test of 32-bit ID can find, one of them clamped onto the last test's ID when read.
    file.Exec("INSERT INTO KorvelQVXBouts (ExecuteNumber, TestID) VALUES (9, 'four'), (8, 4294967300)");

    // Each test is loaded alone into one copy and all together into another; the results must
    // match bout by bout.
    std::vector<CQelTest> alone = stored;
    std::vector<CQelTest> together = stored;
    std::vector<CQelTest*> listed;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        ASSERT_EQ(bouts.LoadTestBouts(alone[i]), 1);
        listed.push_back(&together[i]);
    }
    listed.push_back(&together[0]); // listed twice, loaded once
    // LoadTestsBouts takes pointers and fills each listed test once.
    ASSERT_EQ(bouts.LoadTestsBouts(listed), 1);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(together[i].GetBouts().size(), alone[i].GetBouts().size());
        for (std::size_t b = 0; b < alone[i].GetBouts().size(); ++b) {
            const CQelBout& x = alone[i].GetBouts()[b];
            const CQelBout& y = together[i].GetBouts()[b];
            EXPECT_EQ(y.GetExecuteNumber(), x.GetExecuteNumber());
            EXPECT_EQ(y.GetBrakeWeight(), x.GetBrakeWeight());
            EXPECT_EQ(y.GetFlyWheelLog(), x.GetFlyWheelLog());
            EXPECT_EQ(y.GetCreated(), x.GetCreated());
            // Each bout points at its own copy of the test, never at the other vector.
            EXPECT_EQ(y.GetTest(), &together[i]);
        }
    }
    // Test 1 has three bouts, test 3 one built from its own log, and the int32-maximum test none,
    // so neither way of loading attaches the clamped row.
    EXPECT_EQ(together[0].GetBouts().size(), 3u);
    EXPECT_EQ(together[2].GetBouts().size(), 1u);
    EXPECT_TRUE(together[3].GetBouts().empty());
}

TEST_F(TestDataCtrlTest, ProtocolsStoreTheirBrakeWeightsAsABlob)
{
    CQelProtocol protocol;
    protocol.SetName("Three");
    protocol.SetCreator("Me");
    protocol.SetInformation("info");
    protocol.SetCreated(41000.5);
    protocol.SetBrakeType(1);
    protocol.SetBrakeWeights({7.5, 1.0, -2.25});
    protocol.SetWorkTime(30);
    protocol.SetRestTime(120);
    protocol.SetRestType(1);
    protocol.SetStartType(2);
    protocol.SetRPMForAutoStart(90);
    protocol.SetInertia(true);
    ASSERT_TRUE(protocols.Insert(protocol));
    EXPECT_EQ(protocol.GetID(), 1);
    // Bouts holds the number of weights, and BrakeWeights is 24 bytes, eight per weight; the hex
    // shows the first weight's eight bytes.
    EXPECT_EQ(file.QueryText("SELECT Bouts || ' ' || length(BrakeWeights) || ' ' || hex(substr(BrakeWeights, 1, 8)) "
                             "FROM KorvelQVXProtocol"),
              "3 24 0000000000001E40");

    std::list<CQelProtocol> loaded;
    for (int round = 0; round < 2; ++round) // a second load replaces the first
        ASSERT_EQ(protocols.LoadAll(loaded), 1);
    ASSERT_EQ(loaded.size(), 1u);
    const CQelProtocol& p = loaded.front();
    EXPECT_EQ(p.GetName(), "Three");
    EXPECT_EQ(p.GetCreator(), "Me");
    EXPECT_EQ(p.GetInformation(), "info");
    EXPECT_EQ(p.GetCreated(), 41000.5);
    EXPECT_EQ(p.GetBrakeWeights(), protocol.GetBrakeWeights());
    EXPECT_EQ(p.GetBrakeType(), 1);
    EXPECT_EQ(p.GetWorkTime(), 30);
    EXPECT_EQ(p.GetRestTime(), 120);
    EXPECT_EQ(p.GetRestType(), 1);
    EXPECT_EQ(p.GetStartType(), 2);
    EXPECT_EQ(p.GetRPMForAutoStart(), 90);
    EXPECT_TRUE(p.GetInertia());

    CQelProtocol different = protocol;
    different.SetBrakeWeights({1.0, 2.0, 3.0});
    EXPECT_TRUE(protocols.ProtocolExists(different)); // the values are not compared
    different.SetBrakeWeights({1.0, 2.0});
    EXPECT_FALSE(protocols.ProtocolExists(different)); // their number is

    protocol.SetName("Renamed");
    protocol.SetBrakeWeights({4.0});
    // Update rewrites both the count and the blob: one weight, eight bytes.
    ASSERT_TRUE(protocols.Update(protocol));
    EXPECT_EQ(file.QueryText("SELECT Name || ' ' || Bouts || ' ' || hex(BrakeWeights) FROM KorvelQVXProtocol"),
              "Renamed 1 0000000000001040");
    ASSERT_TRUE(protocols.Delete(protocol));
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM KorvelQVXProtocol"), 0);
}

TEST_F(TestDataCtrlTest, StoredBoutCountNeverOverridesTheWeights)
{
    // Protocol B stores a Bouts of 5 with an 18-byte blob, and A a Bouts of 1 with NULL weights.
    file.Exec("INSERT INTO KorvelQVXProtocol (ID, Name, Bouts, BrakeWeights) VALUES "
              "(1, 'B', 5, X'000000000000F03F0000000000000040FFFF'), (2, 'A', 1, NULL)");
    std::list<CQelProtocol> loaded;
    ASSERT_EQ(protocols.LoadAll(loaded), 1);
    ASSERT_EQ(loaded.size(), 2u);
    // Ordered by name, A comes first; NULL weights load as empty although Bouts says 1.
    EXPECT_TRUE(loaded.front().GetBrakeWeights().empty());
    // The 18 bytes give two whole eight-byte values, the two-byte tail is dropped, and the stored
    // count of 5 is ignored.
    EXPECT_EQ(loaded.back().GetBrakeWeights(), (std::vector<double>{1.0, 2.0}));
}

TEST_F(TestDataCtrlTest, TestSettingsKeepOneRowPerPerson)
{
    CQelTestSettingsDataCtrl settingsCtrl(database);
    CQelTestSettings settings(&person);
    settings.SetSeatHeight(5);
    settings.SetTestTime(30);
    settings.SetBrakeWeight(4000);
    settings.SetPersonWeight(80.5);
    settings.SetStartFoot(0);
    ASSERT_TRUE(settingsCtrl.Insert(settings));
    // A second row for the same person fails on the key and raises no notice.
    EXPECT_FALSE(settingsCtrl.Insert(settings)); // key conflict, silently
    EXPECT_TRUE(recorder.Texts().empty());
    // SettingsExist compares the stored fields with the object's.
    EXPECT_TRUE(settingsCtrl.SettingsExist(settings));

    CQelTestSettings read(&person);
    read.SetBrakeWeight(-1);
    // Load fills the stored fields into an object for the same person.
    ASSERT_EQ(settingsCtrl.Load(read), true);
    EXPECT_EQ(read.GetSeatHeight(), 5);
    EXPECT_EQ(read.GetTestTime(), 30);
    EXPECT_EQ(read.GetPersonWeight(), 80.5);
    EXPECT_EQ(read.GetStartFoot(), 0);
    EXPECT_EQ(read.GetBrakeWeight(), -1); // not read back

    settings.SetSeatHeight(6);
    // Changing one field makes SettingsExist false until Update writes the change.
    EXPECT_FALSE(settingsCtrl.SettingsExist(settings));
    ASSERT_TRUE(settingsCtrl.Update(settings));
    EXPECT_TRUE(settingsCtrl.SettingsExist(settings));
    ASSERT_TRUE(settingsCtrl.Delete(settings));

    CQelTestSettings untouched(&person);
    untouched.SetSeatHeight(9);
    // With the row deleted, Load reports false and leaves the object's values as they were.
    EXPECT_EQ(settingsCtrl.Load(untouched), false);
    EXPECT_EQ(untouched.GetSeatHeight(), 9);
    // Settings without a person can be neither stored nor loaded.
    CQelTestSettings nobody;
    EXPECT_FALSE(settingsCtrl.Insert(nobody));
    EXPECT_EQ(settingsCtrl.Load(nobody), false);
}

TEST_F(TestDataCtrlTest, TestSetupsAreFoundByNameAndEveryField)
{
    CQelTestSetupDataCtrl setupCtrl(database);
    CQelTestSetup setup;
    setup.SetName("Sprint");
    setup.SetTestDuration(30);
    setup.SetBrakeWeight(1);
    setup.SetDefaultBrakeWeight(2);
    setup.SetStartType(3);
    setup.SetRPMForAutoStart(70);
    setup.SetInertia(true);
    ASSERT_TRUE(setupCtrl.Insert(setup));
    CQelTestSetup first;
    first.SetName("Alpha");
    ASSERT_TRUE(setupCtrl.Insert(first));
    EXPECT_TRUE(setupCtrl.SetupExists(setup));

    // The four default entries are replaced, not appended to.
    std::list<CQelTestSetup> loaded(4);
    ASSERT_EQ(setupCtrl.LoadAll(loaded), 1);
    ASSERT_EQ(loaded.size(), 2u);
    // Setups come back ordered by name.
    EXPECT_EQ(loaded.front().GetName(), "Alpha");
    const CQelTestSetup& s = loaded.back();
    EXPECT_EQ(s.GetTestDuration(), 30);
    EXPECT_EQ(s.GetBrakeWeight(), 1);
    EXPECT_EQ(s.GetDefaultBrakeWeight(), 2);
    EXPECT_EQ(s.GetStartType(), 3);
    EXPECT_EQ(s.GetRPMForAutoStart(), 70);
    EXPECT_TRUE(s.GetInertia());

    setup.SetRPMForAutoStart(80);
    // SetupExists compares every field, so a changed RPM value alone no longer matches.
    EXPECT_FALSE(setupCtrl.SetupExists(setup));
    ASSERT_TRUE(setupCtrl.Update(setup));
    EXPECT_TRUE(setupCtrl.SetupExists(setup));
    // Delete removes only this setup.
    ASSERT_TRUE(setupCtrl.Delete(setup));
    EXPECT_EQ(file.QueryText("SELECT group_concat(Name) FROM KorvelQVXTestSetup"), "Alpha");
}

// A file written by an earlier version, before protocols, sampling settings
// and bout start times were stored.
class UpgradeTest : public DataCtrlFixture {
protected:
    // Creates the tables in their old shape, one row each, before any controller exists, so the
    // controllers built in each test find existing tables and must upgrade them in place.
    void SetUp() override
    {
        file.Exec("CREATE TABLE KorvelQVXTests ( ID integer primary key not null, PersonID integer, Created double, "
                  "Name varchar(50), Supervisor varchar(50), AdditionalInfo text, PersonWeight double, BrakeWeight "
                  "integer, TestDuration integer, FlyWheelLog blob, HeartRateLog blob, Inertia integer);"
                  "INSERT INTO KorvelQVXTests (ID, PersonID, Created) VALUES (1, 7, 40000.5);"
                  "CREATE TABLE KorvelQVXTestSettings ( PersonID integer primary key not null, SeatHeight integer, "
                  "TestTime integer, BrakeWeight integer );"
                  "INSERT INTO KorvelQVXTestSettings VALUES (7, 3, 30, 5000);"
                  "CREATE TABLE KorvelQVXBouts ( ExecuteNumber integer, BrakeWeight double, Duration integer, "
                  "FlyWheelLog blob, HeartRateLog blob, TestID integer);"
                  "INSERT INTO KorvelQVXBouts (ExecuteNumber, BrakeWeight, TestID) VALUES (0, 4.5, 1);");
    }

    // Adds each column the earlier version lacked; for the tests controller, the third argument
    // sets the value existing rows get. Each call reports success as 1, whether it added the
    // column or found it already there.
    void Upgrade(CQelTestDataCtrl& tests, CQelTestSettingsDataCtrl& settings, CQelBoutDataCtrl& bouts)
    {
        EXPECT_EQ(tests.AddColumnIfMissing("ProtocolID", "integer", "0"), 1);
        EXPECT_EQ(tests.AddColumnIfMissing("SamplingMagnets", "integer", "1"), 1);
        EXPECT_EQ(settings.AddColumnIfMissing("PersonWeight", "double"), 1);
        EXPECT_EQ(settings.AddColumnIfMissing("StartFoot", "integer"), 1);
        EXPECT_EQ(bouts.AddColumnIfMissing("Created", "double"), 1);
    }

    // Joins every stored CREATE text, so equal results mean no column was added or changed.
    std::string Schema() { return file.QueryText("SELECT group_concat(sql, ';') FROM sqlite_master"); }
};

TEST_F(UpgradeTest, OlderFileGetsTheNewColumnsWithTheirDefaultsOnce)
{
    CQelTestDataCtrl tests(database);
    CQelTestSettingsDataCtrl settings(database);
    CQelBoutDataCtrl bouts(database);
    Upgrade(tests, settings, bouts);
    // The existing row takes the given defaults.
    EXPECT_EQ(file.QueryText("SELECT ProtocolID || ' ' || SamplingMagnets FROM KorvelQVXTests"), "0 1");
    // Without a default, existing rows read zero in the new columns.
    EXPECT_EQ(file.QueryText("SELECT PersonWeight || ' ' || StartFoot FROM KorvelQVXTestSettings"), "0.0 0");
    EXPECT_EQ(file.QueryText("SELECT Created FROM KorvelQVXBouts"), "0.0");

    const std::string upgraded = Schema();
    // A second upgrade finds every column present, succeeds, and changes nothing.
    Upgrade(tests, settings, bouts);
    EXPECT_EQ(Schema(), upgraded);
    EXPECT_TRUE(recorder.Texts().empty());

    CQelPerson person;
    person.SetID(7);
    PersonTests loaded;
    std::list<CQelProtocol> none;
    ASSERT_EQ(tests.LoadPersonTests(person, loaded, none), 1);
    CQelTest& test = loaded[&person].front();
    // ProtocolID 0 resolves to no protocol.
    EXPECT_EQ(test.GetProtocol(), nullptr);
    EXPECT_DOUBLE_EQ(test.GetSamplingVariable(), 0.2692);
    ASSERT_EQ(bouts.LoadTestBouts(test), 1);
    ASSERT_EQ(test.GetBouts().size(), 1u);
    // The added Created column reads 0, so the bout takes its test's Created, as the bout tests
    // above expect.
    EXPECT_EQ(test.GetBouts()[0].GetCreated(), 40000.5);
    EXPECT_EQ(test.GetBouts()[0].GetBrakeWeight(), 4.5);
}

TEST_F(UpgradeTest, AnUpgradeThatCannotRunLeavesTheTableAsItWas)
{
    CQelTestDataCtrl tests(database);
    const std::string before = Schema();
    MakeReadOnly();
    // With the file read-only the column cannot be added: the call returns 0, raises a notice, and
    // leaves the table unchanged.
    EXPECT_EQ(tests.AddColumnIfMissing("ProtocolID", "integer", "0"), 0);
    EXPECT_FALSE(recorder.Texts().empty());
    EXPECT_EQ(Schema(), before);
}

} // namespace
