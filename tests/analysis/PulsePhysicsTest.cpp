/*
 * Checks the calculator's per-pulse lists against hand-worked numbers: times, mid times, rates and
 * power from a small stamped log, brake rounding, the ratio-to-pulses mapping, and the rules for
 * the start, a gap, the closing entry and refusals. Each test feeds a log to Analyse, on the
 * fixture's calc or on a fresh AnalysisCalculator where cases must not share state, then reads
 * GetPulseLists or the getters. Logs run at 57 600 counts a second, so the recurring 11 520-count
 * step is 0.2 s, and -1 marks the start. The recorder shows whether a notice went out: none for
 * refusals, exactly one with the platform text for arithmetic faults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "CalculatorFixture.h"

namespace {

// The bout of the worked example: start 1000, then intervals of 11 520 counts
// (0.2 s, 80.77 rpm with one magnet).
const FlyWheelLog kExampleLog{100, 200, -1, 1000, 12520, 24040, 35560};

// A log with no marker: counts every 0.2 s from 1000.
FlyWheelLog RegularCounts(int n)
{
    // Builds n stamps 11 520 counts (0.2 s) apart from 1000 with no -1 marker, so the calculator
    // must find the start by its rule for unmarked logs.
    FlyWheelLog log;
    for (int i = 0; i < n; ++i)
        log.push_back(1000 + i * 11520);
    return log;
}

// Adds nothing; the tests use the fixture's calc and recorder, so each TEST_F gets a new
// calculator and an empty record.
class PulsePhysicsTest : public CalculatorFixture {};

TEST_F(PulsePhysicsTest, WorkedExampleGivesTimesRatesAndFrictionPower)
{
    // Brake 7.5 kg, one-magnet ratio, 30 s, start type 1: the start is the stamp after -1, and
    // count 1000 becomes time 0.
    ASSERT_TRUE(calc.Analyse(7.5f, kExampleLog, kOneMagnet, 30, 1));
    const auto& p = calc.GetPulseLists();
    EXPECT_EQ(p.Start, 1000);
    EXPECT_EQ(p.PulsesPerRevolution, 1);
    EXPECT_EQ(p.Counts, (std::vector<std::int32_t>{1000, 12520, 24040, 35560}));
    EXPECT_EQ(p.Time, (std::vector<double>{0.0, 0.2, 0.4, 0.6}));
    ASSERT_EQ(p.MidTime.size(), 4u);
    // The first mid time is 0 rather than half of a preceding interval; the others lie halfway
    // between neighbouring times, e.g. (0.2 + 0.4) / 2 = 0.3.
    EXPECT_EQ(p.MidTime[0], 0.0);
    EXPECT_DOUBLE_EQ(p.MidTime[1], 0.1);
    EXPECT_DOUBLE_EQ(p.MidTime[2], 0.3);
    EXPECT_DOUBLE_EQ(p.MidTime[3], 0.5);
    // For the 11 520-count interval this is about 80.77; the first two positions carry rate 0.
    const double rate = 48384000.0 / (52 * 11520);
    EXPECT_EQ(p.Rate, (std::vector<double>{0.0, 0.0, rate, rate}));
    ASSERT_EQ(p.Power.size(), 4u);
    EXPECT_EQ(p.Power[0], 0.0);
    EXPECT_EQ(p.Power[1], 0.0);
    EXPECT_EQ(p.Power[2], 0.0);
    // 7.5 × 9.8065 × π × 0.514 / 0.2 ≈ 593.82, the friction term alone.
    EXPECT_NEAR(p.Power[3], 593.82, 0.005); // equal intervals: no inertial part
    EXPECT_EQ(p.LastZeroMidTime, 0);
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(PulsePhysicsTest, ShorterIntervalAddsInertialPower)
{
    // The last interval is 11 000 counts instead of 11 520, so the wheel speeds up and the power
    // gains an inertial part.
    const FlyWheelLog log{100, 200, -1, 1000, 12520, 24040, 35040};
    ASSERT_TRUE(calc.Analyse(7.5f, log, kOneMagnet, 30, 1));
    const auto& p = calc.GetPulseLists();
    // The friction term of the worked example over this log's last mid-time interval, about 0.1955
    // s, with π rounded to float as written.
    const double friction = 7.5 * 9.8065 * double(3.14159265f) * 0.514 / (p.MidTime[3] - p.MidTime[2]);
    EXPECT_NEAR(p.Power[3] - friction, 222.3, 0.05);
}

TEST_F(PulsePhysicsTest, BrakeWeightRoundsToTenthsWithHalvesUp)
{
    const struct {
        float in;
        float out;
    } cases[] = {{7.45f, 7.4f}, {7.55f, 7.6f}, {5.25f, 5.3f}, {7.5f, 7.5f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        AnalysisCalculator calculator;
        ASSERT_TRUE(calculator.Analyse(c.in, kExampleLog, kOneMagnet, 30, 1));
        EXPECT_EQ(calculator.GetBrakeKg(), c.out) << c.in;
    }
}

TEST_F(PulsePhysicsTest, RefusalsLeaveTheCalculatorNotDoneAndSilent)
{
    // Too few values, a negative or NaN brake, and 30 stamps with no marker or with the marker
    // first are all refused; 31 unmarked stamps are accepted in a later test.
    const struct {
        const char* name;
        float brake;
        FlyWheelLog log;
    } cases[] = {
        {"three values", 7.5f, {-1, 1000, 12520}},
        {"negative brake", -0.1f, kExampleLog},
        {"NaN brake", std::numeric_limits<float>::quiet_NaN(), kExampleLog},
        {"30 values without marker", 7.5f, RegularCounts(30)},
        {"marker first, 30 values", 7.5f, [] { auto l = RegularCounts(30); l[0] = -1; return l; }()},
    };
    for (const auto& c : cases) {
        AnalysisCalculator calculator;
        // Every case is refused with ratio 0.5, duration 17 and start type 3, the values that are
        // then read back unchanged.
        EXPECT_FALSE(calculator.Analyse(c.brake, c.log, 0.5, 17, 3)) << c.name;
        EXPECT_FALSE(calculator.IsDone()) << c.name;
        // Set before any check.
        EXPECT_EQ(calculator.GetBoutDuration(), 17) << c.name;
        EXPECT_EQ(calculator.GetPulseRatio(), 0.5) << c.name;
        EXPECT_EQ(calculator.GetBoutStartType(), 3) << c.name;
    }
    // Refusals raise no notice, unlike the arithmetic faults below.
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(PulsePhysicsTest, LogWithoutMarkerStartsAtItsThirdValue)
{
    // 31 unmarked stamps are accepted and the first two are dropped, leaving 29 counts from the
    // third.
    ASSERT_TRUE(calc.Analyse(7.5f, RegularCounts(31), kOneMagnet, 30, 1));
    const auto& p = calc.GetPulseLists();
    EXPECT_EQ(p.Start, 1000 + 2 * 11520);
    EXPECT_EQ(p.Counts.size(), 29u);
    EXPECT_EQ(p.Counts.front(), p.Start);
}

TEST_F(PulsePhysicsTest, RatioGivesPulsesPerRevolution)
{
    const struct {
        double ratio;
        int k;
        double kept;
    } cases[] = {{0.0, 1, kOneMagnet}, {kOneMagnet, 1, kOneMagnet}, {kSixMagnets, 6, kSixMagnets},
                 {0.2692307692307692, 1, 0.2692307692307692}, {0.1346, 2, 0.1346}};
    // A ratio of 0 falls back to the one-magnet ratio and any other is kept as given; the pulses
    // per revolution follow from it, so 0.1346, half the one-magnet value, gives 2.
    for (const auto& c : cases) {
        AnalysisCalculator calculator;
        ASSERT_TRUE(calculator.Analyse(7.5f, kExampleLog, c.ratio, 30, 1)) << c.ratio;
        EXPECT_EQ(calculator.GetPulseLists().PulsesPerRevolution, c.k) << c.ratio;
        EXPECT_EQ(calculator.GetPulseRatio(), c.kept) << c.ratio;
    }
}

TEST_F(PulsePhysicsTest, ArithmeticFaultsAreReportedWithThePlatformText)
{
    const struct {
        const char* name;
        FlyWheelLog log;
        double ratio;
        const char* text;
    } cases[] = {
        {"ratio above 0.538 gives no magnets", kExampleLog, 0.6,
         "Error while analyzing data!\n\nFloating point division by zero"},
        {"two equal counts after the start", {100, 200, -1, 1000, 12520, 12520, 24040}, kOneMagnet,
         "Error while analyzing data!\n\nFloating point division by zero"},
        {"NaN ratio", kExampleLog, std::numeric_limits<double>::quiet_NaN(),
         "Error while analyzing data!\n\nInvalid floating point operation"},
        {"ratio so small no magnet count fits", kExampleLog, 1e-12,
         "Error while analyzing data!\n\nInvalid floating point operation"},
    };
    for (const auto& c : cases) {
        // Clearing before each case lets every case be checked for exactly one notice of its own.
        recorder.Clear();
        AnalysisCalculator calculator;
        EXPECT_FALSE(calculator.Analyse(7.5f, c.log, c.ratio, 30, 1)) << c.name;
        EXPECT_FALSE(calculator.IsDone()) << c.name;
        ASSERT_EQ(recorder.Notices().size(), 1u) << c.name;
        EXPECT_EQ(recorder.Notices()[0].text, c.text) << c.name;
        EXPECT_EQ(recorder.Notices()[0].caption, "Korvel QVX") << c.name;
    }
}

TEST_F(PulsePhysicsTest, LogRunningPastTheDurationEndsWithOneClosingEntry)
{
    // 0.2 s steps over 2 s of a 1-s bout.
    FlyWheelLog log{100, -1};
    for (int i = 0; i <= 10; ++i)
        log.push_back(1000 + i * 11520);
    // Duration 1 s, so the stamps at 1.2 s and later lie past the end.
    ASSERT_TRUE(calc.Analyse(7.5f, log, kOneMagnet, 1, 1));
    const auto& p = calc.GetPulseLists();
    // Positions 0..5 lie within 1 s (t = 1.0 is not past it), then the closing entry.
    ASSERT_EQ(p.Time.size(), 7u);
    EXPECT_EQ(p.Time.back(), 0.0);
    EXPECT_EQ(p.MidTime.back(), 0.0);
    EXPECT_EQ(p.Rate.back(), 0.0);
    EXPECT_EQ(p.Power.back(), 0.0);
    // LastZeroMidTime points at the closing entry, position 6.
    EXPECT_EQ(p.LastZeroMidTime, 6);

    AnalysisCalculator shortLog;
    // This log ends at 0.6 s of a 30 s bout, so no closing entry is appended and the last time
    // stays 0.6.
    ASSERT_TRUE(shortLog.Analyse(7.5f, kExampleLog, kOneMagnet, 30, 1));
    EXPECT_EQ(shortLog.GetPulseLists().Time.size(), 4u);
    EXPECT_NE(shortLog.GetPulseLists().Time.back(), 0.0);
}

TEST_F(PulsePhysicsTest, MarkerAsLastValueStartsAtCountZero)
{
    const FlyWheelLog log{10000000, 10011520, 10023040, -1};
    // The marker is the last value, so no stamp follows it and Start falls back to count 0.
    ASSERT_TRUE(calc.Analyse(7.5f, log, kOneMagnet, 30, 1));
    const auto& p = calc.GetPulseLists();
    EXPECT_EQ(p.Start, 0);
    // The first count lies 173 s after count 0: the loop closes at once.
    EXPECT_EQ(p.Time, std::vector<double>{0.0});
    EXPECT_EQ(p.Rate, std::vector<double>{0.0});
    EXPECT_EQ(p.LastZeroMidTime, 0);
}

TEST_F(PulsePhysicsTest, GapRestartsTheTimeLine)
{
    // The step from 24 040 to 200 000 is 175 960 counts, about 3.05 s; the start moves to the
    // first stamp after the jump and the three before it are dropped.
    const FlyWheelLog log{100, -1, 1000, 12520, 24040, 200000, 211520, 223040, 234560};
    ASSERT_TRUE(calc.Analyse(7.5f, log, kOneMagnet, 30, 1));
    const auto& p = calc.GetPulseLists();
    EXPECT_EQ(p.Start, 200000);
    EXPECT_EQ(p.Counts, (std::vector<std::int32_t>{200000, 211520, 223040, 234560}));
}

TEST_F(PulsePhysicsTest, ExtremeCountsNeverOverflowIntegers)
{
    // Corrupt stamps at the ends of the 32-bit range: whatever the outcome,
    // it must be an answer, not undefined behaviour (the sanitizers watch).
    const FlyWheelLog log{5, -1, 2147483600, 2147483647, -2147483647 - 1, 2147483647, -5, 3};
    for (const double ratio : {kOneMagnet, 1e-9}) {
        AnalysisCalculator calculator;
        // The return value is ignored on purpose; both the one-magnet ratio and a tiny ratio run
        // with the largest 32-bit duration.
        calculator.Analyse(7.5f, log, ratio, 2147483647, 1);
    }
    SUCCEED();
}

} // namespace
