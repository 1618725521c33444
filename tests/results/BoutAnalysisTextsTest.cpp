/*
 * Checks the compact and extended texts built for the bout window, against golden files and
 * against single cells. The fixture's modelled bouts are analysed, and Grid fills a results table
 * the way the window shows it. Texts hands the test, analysis, grid, names and optional settings
 * to BoutAnalysisTexts, so its lines can be compared cell by cell with that grid. Lines counts
 * newline characters, and File converts a text to the Windows-1252 bytes a file stores.
 */
#include <gtest/gtest.h>

#include "Analysis.h"
#include "BoutAnalysisTexts.h"
#include "BoutDataExporter.h"
#include "BoutResultsTable.h"
#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "ExporterFixture.h"
#include "GeneratedTest.h"
#include "GoldenFile.h"
#include "SqliteTestFile.h"
#include "Windows1252.h"

namespace {

class BoutAnalysisTextsTest : public ExporterFixture {
protected:
    // The window's grid for the test: every bout's results as it shows them.
    BoutResultsTable Grid(const Analysis& analysis) const
    {
        BoutResultsTable grid(test.GetBouts().size(), kPointAndComma);
        for (std::size_t i = 0; i < test.GetBouts().size(); ++i) {
            const BoutAnalysis& bout = analysis.GetBoutAnalysis(i);
            // FillBout returns false for a bout whose analysis failed and leaves that row as
            // dashes, so only bouts that succeeded get their maximum speed. The stored person
            // weight times 0.001 is the value the per-weight cells divide by.
            if (grid.FillBout(i, bout, test.GetPersonWeight() * 0.001))
                grid.FillMaxSpeed(i, bout);
        }
        return grid;
    }

    BoutAnalysisTexts Texts(const Analysis& analysis, const BoutResultsTable& grid, bool metric,
                            std::optional<CQelTestSettings> settings = std::nullopt) const
    {
        return BoutAnalysisTexts({test, analysis, metric, grid, person->GetFirstName(),
                                  person->GetLastName(), settings, 0.91f, kPointAndComma});
    }

    static std::string File(const std::string& text) { return Windows1252::FromUtf8(text); }
    static std::filesystem::path Golden(const std::string& name)
    {
        return std::filesystem::path(KORVEL_GOLDEN_DIR) / name;
    }
    static std::size_t Lines(const std::string& text)
    {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
};

} // namespace

TEST_F(BoutAnalysisTextsTest, ThreeBoutsInMetricUnits)
{
    AddModelBouts({7.5f, 7.0f, 6.5f});
    const Analysis analysis(&test);
    const BoutResultsTable grid = Grid(analysis);
    CQelTestSettings settings(person);
    settings.SetSeatHeight(42);
    settings.SetStartFoot(1);

    const BoutAnalysisTexts texts = Texts(analysis, grid, true, settings);

    // A header line plus one line per bout.
    EXPECT_EQ(Lines(texts.Compact()), 4u);
    EXPECT_EQ(Cells(texts.Compact(), 2)[18], grid.Cell(1, 0));
    EXPECT_EQ(texts.Title(), "RSA 2x30 - J\u00fcrgen Meyer - 4.7.2013");
    EXPECT_TRUE(MatchesGoldenFile(File(texts.Compact()), Golden("bout_window_compact.txt")));
    EXPECT_TRUE(MatchesGoldenFile(File(texts.Extended()), Golden("bout_window_extended.txt")));
}

TEST_F(BoutAnalysisTextsTest, ThreeBoutsInImperialUnitsWithoutProtocolOrSettings)
{
    AddModelBouts({7.5f, 7.0f, 6.5f});
    person->SetHeight(175);
    // With no protocol, the title and each line's second cell fall back to "Anaerobic".
    test.SetProtocol(nullptr);
    const Analysis analysis(&test);

    const BoutAnalysisTexts texts = Texts(analysis, Grid(analysis), false);

    EXPECT_EQ(texts.Title(), "Anaerobic - J\u00fcrgen Meyer - 4.7.2013");
    for (std::size_t line = 1; line <= 3; ++line) {
        const std::vector<std::string> cells = Cells(texts.Compact(), line);
        EXPECT_EQ(cells[1], "Anaerobic");
        // A height of 175 is written in feet and inches. Seat height and start foot stay empty
        // because no settings are passed.
        EXPECT_EQ(cells[6], "5' 9\"");
        EXPECT_EQ(cells[8], "");
        EXPECT_EQ(cells[9], "");
    }
    EXPECT_TRUE(MatchesGoldenFile(File(texts.Compact()), Golden("bout_window_compact_imperial.txt")));
    EXPECT_TRUE(MatchesGoldenFile(File(texts.Extended()), Golden("bout_window_extended_imperial.txt")));
}

// Under "Weight [kg]", beside cells per kilogram in both unit systems: every
// line, the second lines of the extended text too, carries the kilograms.
TEST_F(BoutAnalysisTextsTest, EveryLineWritesTheBodyWeightInKilogramsInBothUnitSystems)
{
    AddModelBouts({7.5f, 7.0f});
    const Analysis analysis(&test);
    const BoutResultsTable grid = Grid(analysis);
    for (bool metric : {true, false}) {
        const BoutAnalysisTexts texts = Texts(analysis, grid, metric);
        for (const std::string* text : {&texts.Compact(), &texts.Extended()}) {
            ASSERT_GE(Lines(*text), 3u);
            EXPECT_EQ(Cells(*text, 0)[7], "Weight [kg]");
            for (std::size_t line = 1; line < Lines(*text); ++line)
                EXPECT_EQ(Cells(*text, line)[7], "75.5") << "metric " << metric << ", line " << line;
        }
    }
}

TEST_F(BoutAnalysisTextsTest, OneBoutWritesTheFirstBoutFatigueIndex)
{
    AddModelBouts({7.5f});
    // A stored value of 449 gives six magnets in cell 11 and a sampling variable of 0.0449 in cell
    // 12.
    test.SetSamplingMagnets(449);
    const Analysis analysis(&test);
    const BoutAnalysisTexts texts = Texts(analysis, Grid(analysis), true);
    const std::vector<std::string> cells = Cells(texts.Compact(), 1);
    // With one bout, cell 15 holds the first-bout fatigue index, formatted exactly as the exporter
    // formats it.
    EXPECT_EQ(cells[15], FloatToText(analysis.GetFirstBoutFatigueIndex(), ffFixed, 4, 1, kPointAndComma));
    EXPECT_EQ(cells[11], "6");
    EXPECT_EQ(cells[12], "0.0449");
}

TEST_F(BoutAnalysisTextsTest, AFailedBoutIsWrittenFromItsDashesWithoutSecondLines)
{
    AddModelBouts({7.5f});
    // A second bout whose log the analysis rejects.
    AddBout({100, -1}, 30);
    const Analysis analysis(&test);
    const BoutResultsTable grid = Grid(analysis);

    const BoutAnalysisTexts texts = Texts(analysis, grid, true);

    const std::vector<std::string> failed = Cells(texts.Compact(), 2);
    // Cell 18 still numbers the failed bout as 2, while result cells such as 20 and the last one,
    // 36, hold dashes.
    EXPECT_EQ(failed[18], "2");
    EXPECT_EQ(failed[20], "-");
    EXPECT_EQ(failed[36], "-");
    const std::string& extended = texts.Extended();
    // The header, the first bout's line, its per-second rows, then a single line for the failed
    // bout, which gets no per-second rows.
    EXPECT_EQ(Lines(extended), 1u + 1u + analysis.GetBoutAnalysis(0).GetPerSecondTable().size() + 1u);
    EXPECT_EQ(Cells(extended, Lines(extended) - 1)[18], "2");
}

TEST_F(BoutAnalysisTextsTest, TextCellsFromTheDatabaseCannotBreakTheRowsOrRunAsFormulas)
{
    AddModelBouts({7.5f});
    test.SetSupervisor("=SUM(A1)\tx");
    const Analysis analysis(&test);
    const BoutAnalysisTexts texts = Texts(analysis, Grid(analysis), true);
    // The leading '=' gets an apostrophe in front and the tab becomes a space, so the text stays
    // in one cell and is read as text.
    EXPECT_EQ(Cells(texts.Compact(), 1)[5], "'=SUM(A1) x");
}

TEST_F(BoutAnalysisTextsTest, RawDataOfABoutAcrossTheCountersWrap)
{
    // The counter wraps about five seconds into the first bout.
    const SprintSetup setup{5, 1, 0.91f, kCounterMax - 15 * kCountsPerSecond};
    std::vector<BoutPlan> plans = SprintPlans({7.5f, 7.0f}, 10);
    const std::vector<GeneratedBout> generated = AddGeneratedBouts(test, setup, plans, 41459.5868);
    // Makes sure the generated first bout really crosses the wrap, so the golden file covers that
    // case.
    ASSERT_TRUE(generated[0].Wrapped);
    SqliteTestFile file;
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    ASSERT_TRUE(database->Open(file.PathText()));
    // The exporter needs a data manager, so one is backed by an empty SQLite file.
    CQelBDataManager manager(std::move(database));
    const Analysis analysis(&test);

    BoutDataExporter exporter(analysis, test, true, manager, kPointAndComma);

    EXPECT_TRUE(MatchesGoldenFile(File(exporter.GetRawDataText()), Golden("bout_window_raw_wrapped.txt")));
}
