/*
 * Checks TestDataExporter on the older one-bout test form. It compares the compact text with a
 * golden file, checks the per-kilogram values and checks the raw pulse text. The analysis wraps
 * the fixture's test, so changes made to the test after the exporter is built still show in later
 * texts.
 */
#include <gtest/gtest.h>

#include "Analysis.h"
#include "ExporterFixture.h"
#include "GoldenFile.h"
#include "TestDataExporter.h"
#include "Windows1252.h"

using TestDataExporterTest = ExporterFixture;

TEST_F(TestDataExporterTest, CompactTextMatchesTheLayout)
{
    SetModelLogOnTest();
    const Analysis analysis(&test);
    TestDataExporter exporter(analysis, true, kPointAndComma);

    // The golden file holds Windows-1252 bytes, so the UTF-8 text is converted before the
    // comparison.
    EXPECT_TRUE(MatchesGoldenFile(Windows1252::FromUtf8(exporter.GetCompactText()),
                                  KORVEL_GOLDEN_DIR "/test_compact.txt"));
    EXPECT_EQ(exporter.GetExtendedText(), "");
}

TEST_F(TestDataExporterTest, ValuesPerKilogramUseWholeKilogramsAndAtLeastOne)
{
    SetModelLogOnTest();
    const Analysis analysis(&test);
    TestDataExporter exporter(analysis, true, kPointAndComma);
    // Reads the fourth line of the compact text (index 3) afresh on each call, so it sees the
    // weight set just before.
    const auto Values = [&] { return Cells(exporter.GetCompactText(), 3); };

    // Under 1 kg the whole kilograms are 0 and the divisor becomes 1, so each per-kilogram cell
    // equals the cell before it.
    test.SetPersonWeight(999.9);
    const std::vector<std::string> underOneKg = Values();
    ASSERT_EQ(underOneKg.size(), 6u);
    EXPECT_EQ(underOneKg[0], underOneKg[1]);
    EXPECT_EQ(underOneKg[2], underOneKg[3]);

    test.SetPersonWeight(75999); // 75 whole kilograms
    const std::vector<std::string> values = Values();
    // 75999 g divides by 75, not by 75.999.
    EXPECT_EQ(values[1], FloatToText(analysis.GetPeakPower() / 75.0, ffNumber, 6, 2, kPointAndComma));
}

TEST_F(TestDataExporterTest, RawTextHasALinePerPulseAndNeverReadsPastTheLog)
{
    struct Case {
        FlyWheelLog log;
        std::string text;
    };
    const Case cases[] = {
        {{-1, 1000, 1500, 268435460}, "192\t1000\n128\t1500\n128\t5\n"},
        {{3, -1}, "128\t3\n"},
        {{}, ""},
    };
    // A -1 is not written out. The pulse right after a -1 is tagged 192 and every other pulse 128,
    // so a trailing -1 adds nothing and an empty log gives empty text. Counts pass through
    // RawCount, which turns 268435460 into 5.
    for (const Case& c : cases) {
        test.SetFlyWheelLog(c.log);
        const Analysis analysis(&test);
        TestDataExporter exporter(analysis, true);
        // Only GetCompactText copies the log, and it does so even though it then throws
        // EAnalysisNotDone.
        EXPECT_EQ(exporter.GetRawDataText(), "") << "no log copied before the compact text";
        EXPECT_THROW(exporter.GetCompactText(), AnalysisCalculator::EAnalysisNotDone);
        EXPECT_EQ(exporter.GetRawDataText(), c.text);
    }
}
