#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "AllResults.h"
#include "Analysis.h"
#include "BoutDataExporter.h"
#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "ExporterFixture.h"
#include "GoldenFile.h"
#include "SqliteTestFile.h"
#include "Windows1252.h"

namespace {

// The fixture's group, person and protocol stored in a file, and copies of
// its test stored with the bouts each case asks for.
class AllResultsTest : public ExporterFixture {
protected:
    AllResultsTest()
    {
        auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
        EXPECT_TRUE(database->Open(file.PathText()));
        manager = std::make_unique<CQelBDataManager>(std::move(database));
        CQelGroup newGroup;
        newGroup.SetName(group.GetName());
        storedGroup = manager->AddGroup(newGroup);
        CQelPerson newPerson(storedGroup);
        newPerson.SetFirstName(person->GetFirstName());
        newPerson.SetLastName(person->GetLastName());
        newPerson.SetHeight(person->GetHeight());
        storedPerson = manager->AddPerson(newPerson);
        storedProtocol = manager->AddProtocol(protocol);
        CQelTestSettings settings(storedPerson);
        settings.SetSeatHeight(42);
        settings.SetStartFoot(0);
        EXPECT_TRUE(manager->AddTestSettings(settings));
    }

    // A stored test of modelled bouts with these brake weights, or of one
    // bout whose log no analysis accepts.
    CQelTest* Store(const std::vector<float>& brakeKgs)
    {
        test.SetBouts({});
        if (brakeKgs.empty())
            AddBout({-1, 1000, 1500});
        else
            AddModelBouts(brakeKgs);
        CQelTest copy(test);
        copy.SetPerson(storedPerson);
        copy.SetProtocol(storedProtocol);
        CQelTest* stored = manager->AddTest(copy);
        EXPECT_NE(stored, nullptr);
        stored->SetBouts({}); // read from the file, as after a start
        return stored;
    }

    SqliteTestFile file;
    std::unique_ptr<CQelBDataManager> manager;
    CQelGroup* storedGroup = nullptr;
    CQelPerson* storedPerson = nullptr;
    CQelProtocol* storedProtocol = nullptr;
};

} // namespace

TEST_F(AllResultsTest, OneTestIsItsExportersTextWithTheHeader)
{
    CQelTest* stored = Store({7.5f, 7.0f});
    const AllResults results = ExportAllResults(*manager, {stored}, true);
    EXPECT_TRUE(MatchesGoldenFile(Windows1252::FromUtf8(results.text), KORVEL_GOLDEN_DIR "/bouts_compact.txt"));
    EXPECT_TRUE(results.skipped.empty());
}

// The tests are analysed on several threads; the text is joined in the order
// of the tests, the header before the first test that could be analysed, as
// each test's exporter on its own writes it.
TEST_F(AllResultsTest, TheTextIsThatOfTheTestsInTheirOrder)
{
    const std::vector<std::vector<float>> tests = {
        {}, {7.5f, 7.0f}, {7.5f}, {}, {7.5f, 7.0f, 6.5f}, {6.0f}, {7.0f, 7.0f}, {7.5f},
    };
    std::vector<CQelTest*> stored;
    for (const std::vector<float>& kgs : tests)
        stored.push_back(Store(kgs));
    std::string expected = BoutDataExporter::HeaderLine(false);
    manager->LoadBouts(stored);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (tests[i].empty())
            continue;
        const Analysis analysis(stored[i]);
        BoutDataExporter exporter(analysis, *stored[i], true, *manager);
        exporter.Build(false);
        expected += exporter.GetCompactText();
    }

    for (unsigned workers : {1u, 3u, 8u}) {
        SCOPED_TRACE(workers);
        for (CQelTest* test : stored)
            test->SetBouts({});
        std::vector<std::size_t> progress;
        const AllResults results = ExportAllResults(
            *manager, stored, true, [&](std::size_t done, std::size_t total) {
                EXPECT_EQ(total, stored.size());
                progress.push_back(done);
            },
            workers);
        EXPECT_EQ(results.text, expected);
        EXPECT_EQ(results.skipped, (std::vector<const CQelTest*>{stored[0], stored[3]}));
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), stored.size());
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        // A skipped test's messages are left for the caller's summary.
        EXPECT_TRUE(notes.Notices().empty());
    }
}

// The bouts are read in one pass and handed on as the pass goes: a bout
// stored apart from the rest of its test (after another test's) still counts,
// a test of the older generation is its own bout, and the text is the same
// whatever the blocks. Only the tests in hand hold bouts, and none keeps them
// when the export is done.
TEST_F(AllResultsTest, BoutsReadInOnePassGiveEveryTestsLinesAndGoAgain)
{
    std::vector<CQelTest*> stored{Store({7.5f, 7.0f}), Store({7.5f}), Store({7.0f, 6.5f})};
    SetModelLogOnTest();
    stored.push_back(Store({}));
    test.SetFlyWheelLog({});
    file.Exec("DELETE FROM KorvelQVXBouts WHERE TestID = " + std::to_string(stored.back()->GetID()));
    file.Exec("INSERT INTO KorvelQVXBouts (ExecuteNumber, BrakeWeight, Duration, FlyWheelLog, HeartRateLog, TestID, "
              "Created) SELECT 2, 6.0, Duration, FlyWheelLog, HeartRateLog, TestID, Created + 0.002 FROM "
              "KorvelQVXBouts WHERE TestID = " + std::to_string(stored[0]->GetID()) + " AND ExecuteNumber = 1");
    stored.push_back(Store({}));

    std::string expected = BoutDataExporter::HeaderLine(false);
    for (CQelTest* one : stored) {
        manager->LoadBouts(*one);
        if (one == stored.back())
            continue;
        const Analysis analysis(one);
        BoutDataExporter exporter(analysis, *one, true, *manager);
        exporter.Build(false);
        expected += exporter.GetCompactText();
    }
    ASSERT_EQ(stored[0]->GetBouts().size(), 3u);
    ASSERT_EQ(stored[3]->GetBouts().size(), 1u);

    auto holdingBouts = [&] {
        return std::count_if(stored.begin(), stored.end(), [](const CQelTest* one) { return !one->GetBouts().empty(); });
    };
    for (const std::size_t block : {1u, 2u, 500u}) {
        for (const unsigned workers : {1u, 4u}) {
            SCOPED_TRACE(testing::Message() << block << " a block, " << workers << " workers");
            for (CQelTest* one : stored)
                one->SetBouts({});
            std::ptrdiff_t mostHeld = 0;
            const AllResults results = ExportAllResults(
                *manager, stored, true,
                [&](std::size_t, std::size_t) { mostHeld = std::max(mostHeld, holdingBouts()); }, workers, block);
            EXPECT_EQ(results.text, expected);
            EXPECT_EQ(results.skipped, (std::vector<const CQelTest*>{stored.back()}));
            if (2 * block < stored.size()) {
                // The block on the workers, the block the pass is filling
                // and the test it is reading.
                EXPECT_LE(mostHeld, 2 * std::ptrdiff_t(block) + 1);
            }
            EXPECT_EQ(holdingBouts(), 0);
        }
    }
}
