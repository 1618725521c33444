/*
 * Cross-checks AnalysisCalculator against StraightforwardAnalysis on generated bouts: both analyse
 * the same stored log with the same brake, ratio, duration and start type, and every series, table
 * and scalar must agree within Close. ExpectAgreement sets the generator's flywheel inertia, which
 * TearDown resets to the default, runs the plain algorithm first and the calculator second, then
 * hands both to the ExpectSame overloads. The bouts vary magnets, duration, start type and end
 * offset, and a second test runs several bouts in sequence from one setup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "AnalysisCalculator.h"
#include "FlywheelInertia.h"
#include "NotificationRecorder.h"
#include "PulseLogGenerator.h"
#include "StraightforwardAnalysis.h"

namespace {

// The calculator sums and searches its windows in its own way; every result
// must stay within 1e-5 (relative above 1) of the plain algorithm's.
bool Close(double actual, double expected)
{
    // With an expected 600 the allowed gap is 0.006; with an expected 0.3 it stays 1e-5.
    return std::abs(actual - expected) <= 1e-5 * std::max(1.0, std::abs(expected));
}

void ExpectSame(const std::vector<SeriesPoint>& actual, const std::vector<SeriesPoint>& expected,
                const std::string& name)
{
    // Sizes are checked first so the loop never reads past either vector; the first differing
    // point stops the test and prints both triples.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const SeriesPoint& a = actual[i];
        const SeriesPoint& e = expected[i];
        ASSERT_TRUE(Close(a.Time, e.Time) && Close(a.Rpm, e.Rpm) && Close(a.Power, e.Power))
            << name << " point " << i << ": (" << a.Time << ", " << a.Rpm << ", " << a.Power
            << ") against (" << e.Time << ", " << e.Rpm << ", " << e.Power << ")";
    }
}

void ExpectSame(const IntervalTable& actual, const IntervalTable& expected, const std::string& name)
{
    // Equal sizes keep e inside expected while a walks actual; keys must match exactly, and only
    // the two means go through Close.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (auto a = actual.begin(), e = expected.begin(); a != actual.end(); ++a, ++e) {
        ASSERT_EQ(a->first, e->first) << name;
        ASSERT_TRUE(Close(a->second.first, e->second.first) &&
                    Close(a->second.second, e->second.second))
            << name << " second " << a->first;
    }
}

void ExpectSame(const AnalysisCalculator& calc, const StraightforwardAnalysis& plain,
                const std::string& name)
{
    ExpectSame(calc.GetFlywheelSeries(), plain.Flywheel, name + ", flywheel series");
    ExpectSame(calc.GetMovingAverageSeries(), plain.MovingAverage, name + ", moving average");
    ExpectSame(calc.GetCrankSeries(), plain.Crank, name + ", crank series");
    ExpectSame(calc.GetSecondAverageSeries(), plain.SecondAverage, name + ", second means");
    ExpectSame(calc.GetMovingAverageSecondSeries(), plain.MovingAverageSecond,
               name + ", moving-average second means");
    ExpectSame(calc.GetPerSecondTable(), plain.PerSecond, name + ", per second");
    ExpectSame(calc.GetPerFiveSecondTable(), plain.PerFiveSecond, name + ", per five seconds");
    // The last second is compared exactly, not with Close.
    EXPECT_EQ(calc.GetLastSecond(), plain.LastSecond) << name;
    // Failures are reported by index, so the order here is what the message's result number refers
    // to.
    const std::pair<double, double> values[] = {
        {calc.GetTotalWork(), plain.TotalWork},
        {calc.GetPeakPower(), plain.PeakPower},
        {calc.GetMinimumPower(), plain.MinimumPower},
        {calc.GetAveragePower(), plain.AveragePower},
        {calc.GetTimeAtPeakPower(), plain.TimeAtPeakPower},
        {calc.GetPowerDecline(), plain.PowerDecline},
        {calc.GetMaxSpeed(), plain.MaxSpeed},
        {calc.GetTimeAtMaxSpeed(), plain.TimeAtMaxSpeed},
        {calc.GetPowerAtMaxSpeed(), plain.PowerAtMaxSpeed},
    };
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_TRUE(Close(values[i].first, values[i].second))
            << name << ", result " << i << ": " << values[i].first << " against "
            << values[i].second;
}

class StraightforwardAgreementTest : public ::testing::Test {
protected:
    // ExpectAgreement sets the inertia globally; resetting it here keeps one test's setup from
    // reaching the next.
    void TearDown() override { SetFlywheelInertia(kDefaultFlywheelInertia); }

    static void ExpectAgreement(const SprintSetup& setup, const GeneratedBout& bout,
                                const std::string& name)
    {
        // Set before both analyses, so the plain algorithm and the calculator use the bout's
        // inertia.
        SetFlywheelInertia(setup.Inertia);
        const BoutPlan& plan = bout.Plan;
        const auto plain = StraightforwardAnalysis::Analyse(
            plan.BrakeKg, bout.StoredLog, bout.PulseRatio, plan.Duration, plan.StartType);
        // A refusal by the plain algorithm ends the case before the calculator runs.
        ASSERT_TRUE(plain.has_value()) << name;
        AnalysisCalculator calc;
        ASSERT_TRUE(calc.Analyse(plan.BrakeKg, bout.StoredLog, bout.PulseRatio, plan.Duration,
                                 plan.StartType))
            << name;
        ExpectSame(calc, *plain, name);
    }

    NotificationRecorder recorder;
};

TEST_F(StraightforwardAgreementTest, SprintsOfEveryLengthAndMagnetCount)
{
    struct Case {
        int Magnets;
        std::int32_t Duration;
        std::int32_t StartType;
        double EndOffset;
    };
    // Seeds are duration plus start type, so the 30 s start-type-1 cases with 1 and 6 magnets
    // share seed 31; the three-magnet case and the negative end offsets cover logs that end short
    // of the duration.
    const Case cases[] = {
        {1, 30, 1, 0.2},  {6, 30, 1, 0.2},  {1, 120, 1, 0.2}, {6, 120, 1, 0.2},
        {1, 30, 3, -0.3}, {6, 30, 3, -0.3}, {3, 30, 1, 0.2},  {6, 120, 2, -0.3},
    };
    for (const Case& c : cases) {
        const SprintSetup setup{std::uint64_t(c.Duration + c.StartType), c.Magnets};
        BoutPlan plan;
        plan.Duration = c.Duration;
        plan.StartType = c.StartType;
        plan.EndOffset = c.EndOffset;
        const std::string name = std::to_string(c.Magnets) + " magnets, " +
                                 std::to_string(c.Duration) + " s, start type " +
                                 std::to_string(c.StartType);
        ExpectAgreement(setup, PulseLogGenerator(setup).NextBout(plan), name);
    }
    // No case may raise a notice.
    EXPECT_TRUE(recorder.Texts().empty());
}

// Later bouts of a test start from a running counter and a tired subject.
TEST_F(StraightforwardAgreementTest, RepeatedSprintsWithRests)
{
    std::vector<BoutPlan> plans(4);
    // Every bout, the first included, gets a 20 s rest before it.
    for (BoutPlan& plan : plans) {
        plan.Duration = 10;
        plan.RestBefore = 20.0;
    }
    for (const int magnets : {1, 6}) {
        const SprintSetup setup{5, magnets};
        // Test generates all plans in order from one setup, so bout i follows bout i - 1.
        const std::vector<GeneratedBout> bouts = PulseLogGenerator::Test(setup, plans);
        for (std::size_t i = 0; i < bouts.size(); ++i)
            ExpectAgreement(setup, bouts[i],
                            std::to_string(magnets) + " magnets, bout " + std::to_string(i + 1));
    }
}

} // namespace
