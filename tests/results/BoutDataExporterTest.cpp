/*
 * Checks the compact, extended and raw texts that BoutDataExporter writes for one test. The
 * fixture opens an empty SQLite file under a data manager, and StoreTestSettings stores a seat
 * height and start foot in it. Exporter builds an exporter over the fixture's test, that manager,
 * and the chosen unit system and separators. The tests call Build before reading the compact and
 * extended texts, and its flag decides whether the header line and the extended text appear. The
 * raw list and raw text are read without Build.
 */
#include <gtest/gtest.h>

#include "Analysis.h"
#include "BoutDataExporter.h"
#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "ExporterFixture.h"
#include "GoldenFile.h"
#include "SqliteTestFile.h"
#include "Windows1252.h"

namespace {

class BoutDataExporterTest : public ExporterFixture {
protected:
    BoutDataExporterTest()
    {
        auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
        EXPECT_TRUE(database->Open(file.PathText()));
        manager = std::make_unique<CQelBDataManager>(std::move(database));
    }

    // The person's test settings, stored in the manager's file.
    void StoreTestSettings(std::int32_t seatHeight, std::int32_t startFoot)
    {
        CQelTestSettings settings(person);
        settings.SetSeatHeight(seatHeight);
        settings.SetStartFoot(startFoot);
        // An ASSERT inside a helper only returns from the helper; the test itself goes on.
        ASSERT_TRUE(manager->AddTestSettings(settings));
    }

    BoutDataExporter Exporter(const Analysis& analysis, bool metric = true,
                              const NumberSeparators& separators = kPointAndComma)
    {
        return BoutDataExporter(analysis, test, metric, *manager, separators);
    }

    static std::string File(const std::string& text) { return Windows1252::FromUtf8(text); }

    SqliteTestFile file;
    std::unique_ptr<CQelBDataManager> manager;
};

// Cells of a bout line, counted from 0.
enum Cell {
    // Indices into the tab-separated cells of a bout line; a full line has 37 cells.
    kHeight = 6, kWeight = 7, kSeatHeight = 8, kStartFoot = 9, kMagnets = 11,
    kSamplingVariable = 12, kFIpp = 15, kBout = 18, kBrakeWeight = 19, kPeakPower = 20, kPeakPowerPerKg = 21,
};

} // namespace

TEST_F(BoutDataExporterTest, TwoBoutsWithHeaderMatchTheLayout)
{
    AddModelBouts({7.5f, 7.0f});
    StoreTestSettings(42, 0);
    const Analysis analysis(&test);
    BoutDataExporter exporter = Exporter(analysis);

    exporter.Build(true);
    EXPECT_TRUE(MatchesGoldenFile(File(exporter.GetCompactText()),
                                  KORVEL_GOLDEN_DIR "/bouts_compact.txt"));
    EXPECT_TRUE(MatchesGoldenFile(File(exporter.GetExtendedText()),
                                  KORVEL_GOLDEN_DIR "/bouts_extended.txt"));

    // Without header (the later tests of Export All) only the bout lines.
    const std::string withHeader = exporter.GetCompactText();
    exporter.Build(false);
    // Without the header, Build writes the same bout lines, so the compact text is the earlier one
    // after its first newline, and the extended text is empty.
    EXPECT_EQ(exporter.GetCompactText(), withHeader.substr(withHeader.find('\n') + 1));
    EXPECT_EQ(exporter.GetExtendedText(), "");
}

TEST_F(BoutDataExporterTest, ImperialChangesOnlyTheHeight)
{
    AddModelBouts({7.5f, 7.0f});
    const Analysis analysis(&test);
    BoutDataExporter exporter = Exporter(analysis, false, kCommaAndPoint);

    exporter.Build(true);
    EXPECT_TRUE(MatchesGoldenFile(File(exporter.GetCompactText()),
                                  KORVEL_GOLDEN_DIR "/bouts_imperial.txt"));
    const std::vector<std::string> line = Cells(exporter.GetCompactText(), 1);
    // Only the height turns into feet and inches. The weight stays in kilograms with
    // kCommaAndPoint's decimal comma, and with no stored settings the seat height and start foot
    // are empty.
    EXPECT_EQ(line[kHeight], "5' 11\"");
    EXPECT_EQ(line[kWeight], "75,5");
    EXPECT_EQ(line[kSeatHeight], "");
    EXPECT_EQ(line[kStartFoot], "");
}

TEST_F(BoutDataExporterTest, OneBoutWritesTheFirstBoutIndexAndRightFoot)
{
    AddModelBouts({7.5f});
    StoreTestSettings(40, 1);
    const Analysis analysis(&test);
    BoutDataExporter exporter = Exporter(analysis);

    exporter.Build(false);
    const std::vector<std::string> line = Cells(exporter.GetCompactText(), 0);
    ASSERT_EQ(line.size(), 37u);
    EXPECT_EQ(line[kFIpp], FloatToText(analysis.GetFirstBoutFatigueIndex(), ffFixed, 4, 1, kPointAndComma));
    EXPECT_EQ(line[kBout], "1.1");
    EXPECT_EQ(line[kSeatHeight], "40");
    EXPECT_EQ(line[kStartFoot], "Right");
}

// 7.5 % of 78 kg: 5850 g, whose nearest double lies below 5.85.
TEST_F(BoutDataExporterTest, TheBrakeWeightIsWrittenFromItsWholeGrams)
{
    AddModelBouts({5.85f});
    const Analysis analysis(&test);
    BoutDataExporter exporter = Exporter(analysis);
    exporter.Build(false);
    // Rounding 5850 g to one decimal gives 5.9, whereas rounding that double directly would give
    // 5.8.
    EXPECT_EQ(Cells(exporter.GetCompactText(), 0).at(kBrakeWeight), "5.9");
}

TEST_F(BoutDataExporterTest, MagnetsAndSamplingVariableFollowTheStoredValue)
{
    AddModelBouts({7.5f});
    const Analysis analysis(&test);
    struct Case {
        std::int32_t stored;
        std::string magnets;
        std::string samplingVariable;
    };
    // Large stored values become a magnet count and a sampling variable in ten-thousandths: 2692
    // gives 1 and 0,2692, and 449 gives 6 and 0,0449. The small values 6 and 1 map back to those
    // same pairs, and 0 gives one magnet and 0,0000.
    const Case cases[] = {
        {2692, "1", "0,2692"},
        {449, "6", "0,0449"},
        {6, "6", "0,0449"},   // older files stored the magnet count
        {1, "1", "0,2692"},
        {0, "1", "0,0000"},
    };
    for (const Case& c : cases) {
        test.SetSamplingMagnets(c.stored);
        BoutDataExporter exporter = Exporter(analysis, true, kCommaAndPoint);
        exporter.Build(false);
        const std::vector<std::string> line = Cells(exporter.GetCompactText(), 0);
        EXPECT_EQ(line[kMagnets], c.magnets) << c.stored;
        EXPECT_EQ(line[kSamplingVariable], c.samplingVariable) << c.stored;
    }
}

TEST_F(BoutDataExporterTest, NoBodyWeightDividesByOne)
{
    AddModelBouts({7.5f});
    // A zero body weight is written as 0.0 and the per-kilogram cells divide by 1, so peak power
    // per kilogram equals peak power.
    test.SetPersonWeight(0);
    const Analysis analysis(&test);
    BoutDataExporter exporter = Exporter(analysis);

    exporter.Build(false);
    const std::vector<std::string> line = Cells(exporter.GetCompactText(), 0);
    EXPECT_EQ(line[kWeight], "0.0");
    EXPECT_EQ(line[kPeakPowerPerKg], line[kPeakPower]);
}

TEST_F(BoutDataExporterTest, DatabaseTextsStayInTheirCells)
{
    AddModelBouts({7.5f});
    person->SetFirstName("=1+1");
    person->SetLastName("Meyer\tX");
    group.SetName("-Sprinters");
    test.SetSupervisor("Dr.\r\nSmith");
    test.SetProtocol(nullptr);
    const Analysis analysis(&test);
    BoutDataExporter exporter = Exporter(analysis);

    exporter.Build(false);
    const std::vector<std::string> line = Cells(exporter.GetCompactText(), 0);
    ASSERT_EQ(line.size(), 37u);
    // First and last name share cell 0. A leading '=' or '-' gains an apostrophe, a tab becomes a
    // space, and the missing protocol gives Anaerobic.
    EXPECT_EQ(std::vector<std::string>(line.begin(), line.begin() + 3),
              (std::vector<std::string>{"'=1+1 Meyer X", "Anaerobic", "'-Sprinters"}));
    // CR and LF each become a space, which gives the two spaces.
    EXPECT_EQ(line[5], "Dr.  Smith");
}

TEST_F(BoutDataExporterTest, AFailedBoutAnalysisEscapesTheBuild)
{
    AddBout({-1, 1000, 1500});
    const Analysis analysis(&test);
    BoutDataExporter exporter = Exporter(analysis);

    // Build does not catch the failed analysis's EAnalysisNotDone, so it reaches the caller.
    EXPECT_THROW(exporter.Build(true), AnalysisCalculator::EAnalysisNotDone);
}

TEST_F(BoutDataExporterTest, RawListKeepsTheLastStartAndTheBoutsDuration)
{
    struct Case {
        FlyWheelLog log;
        std::vector<std::string> lines;
    };
    const std::int32_t oneSecond = 57600;
    // Each line is a marker and a count: 192 marks the first pulse after the last -1 and 128 marks
    // every other pulse. Without a -1, every pulse is 128, and a trailing -1 with nothing after it
    // is ignored. In the second case, at 57600 counts a second, the pulse one count short of two
    // seconds is kept and the one at exactly two seconds is dropped. A value of 2^28 or more is
    // written less 2^28 - 1, so 268435456 + 99 becomes 100.
    const Case cases[] = {
        {{5, 7}, {"128\t5", "128\t7"}},
        {{5, -1, 100, 200, 100 + 2 * oneSecond - 1, 100 + 2 * oneSecond},
         {"192\t100", "128\t200", "128\t115299"}},
        {{-1, 10, 20, -1, 30, 40}, {"192\t30", "128\t40"}},
        {{-1, 268435456 + 99, 268435456 + 100}, {"192\t100", "128\t101"}},
        // The counter wraps during the bout: the pulses after it are stored
        // raised by 2^28 - 1 and still lie within the bout's two seconds.
        {{-1, 268377855, 268435400, 268435455 + 100, 268435455 + 57598, 268435455 + 57599},
         {"192\t268377855", "128\t268435400", "128\t100", "128\t57598"}},
        {{3, -1}, {"128\t3"}},
    };
    for (const Case& c : cases) {
        test.SetBouts({});
        AddBout(c.log, 2);
        const Analysis analysis(&test);
        BoutDataExporter exporter = Exporter(analysis);
        EXPECT_EQ(exporter.BuildRawList(0), c.lines) << c.lines.front();
    }
}

TEST_F(BoutDataExporterTest, RawTextPutsTheBoutsSideBySide)
{
    AddBout({1, 2, 3});
    AddBout({-1, 10, 11, 12, 13, 14});
    const Analysis analysis(&test);
    BoutDataExporter exporter = Exporter(analysis);

    // Each bout takes two columns and each line ends with a tab; a bout with fewer pulses leaves
    // its two columns empty on the later lines.
    EXPECT_EQ(exporter.GetRawDataText(),
              "128\t1\t192\t10\t\n"
              "128\t2\t128\t11\t\n"
              "128\t3\t128\t12\t\n"
              "\t\t128\t13\t\n"
              "\t\t128\t14\t\n");

    test.SetBouts({});
    const Analysis noBouts(&test);
    // With no bouts the raw text is empty, not a line of tabs.
    EXPECT_EQ(Exporter(noBouts).GetRawDataText(), "");
}
