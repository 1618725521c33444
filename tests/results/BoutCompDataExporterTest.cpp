#include <gtest/gtest.h>

#include "BoutCompDataExporter.h"
#include "BoutComparison.h"
#include "FlywheelInertia.h"
#include "GeneratedTests.h"
#include "GoldenFile.h"
#include "NotificationRecorder.h"
#include "Windows1252.h"

namespace {

class BoutCompDataExporterTest : public ::testing::Test {
protected:
    void SetUp() override { SetFlywheelInertia(0.91f); }
    void TearDown() override { SetFlywheelInertia(kDefaultFlywheelInertia); }

    // The comparison of three generated tests of `bouts` bouts each; the
    // second person's name carries a tab and starts like a formula.
    void Compare(int bouts)
    {
        set = GenerateTests({.tests = 3, .bouts = bouts, .boutSeconds = bouts == 1 ? 30 : 10});
        set.persons[1].SetFirstName("=Åsa\tMaria");
        engine.SetTests(set.Pointers());
        ASSERT_EQ(engine.Calculate(), 3);
    }

    // The text in both unit systems (they must agree) as the file gets it.
    std::string Text(bool singleBout)
    {
        const NumberSeparators separators{".", ","};
        BoutCompDataExporter metric(engine, true, singleBout, separators);
        BoutCompDataExporter imperial(engine, false, singleBout, separators);
        const std::string text = metric.GetCompactText();
        EXPECT_EQ(imperial.GetCompactText(), text);
        EXPECT_EQ(metric.GetExtendedText(), "");
        EXPECT_EQ(metric.GetRawDataText(), "");
        return Windows1252::FromUtf8(text);
    }

    NotificationRecorder notes;
    GeneratedTestSet set;
    BoutComparison engine;
};

} // namespace

TEST_F(BoutCompDataExporterTest, SingleBoutLayout)
{
    Compare(1);
    EXPECT_TRUE(MatchesGoldenFile(Text(true), KORVEL_GOLDEN_DIR "/comparison_single.txt"));
}

TEST_F(BoutCompDataExporterTest, RepeatedSprintLayout)
{
    Compare(3);
    EXPECT_TRUE(MatchesGoldenFile(Text(false), KORVEL_GOLDEN_DIR "/comparison_repeated.txt"));
}

TEST_F(BoutCompDataExporterTest, NoRecordsGiveTheHeaderAlone)
{
    EXPECT_EQ(Text(false), "Test #\tSubject\tDate\tTD\tWdec [%]\tPPdec [%]\tFIw\tFIpp\n");
}
