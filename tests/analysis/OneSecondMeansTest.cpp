/*
 * Checks that SeriesStatistics::OneSecondMeans, which uses running sums, gives the same one-second
 * means as a direct recount. The means are taken from generated bouts' flywheel and moving-average
 * series and from a hand-made series with a closing point and times that fall back. The Window
 * peak, time at peak and average taken from both sets of means must agree as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AnalysisCalculator.h"
#include "FlywheelInertia.h"
#include "PulseLogGenerator.h"
#include "SeriesStatistics.h"

namespace {

// The means as they were first computed: for each point a fresh single-
// precision sum over the following second. The running sums must agree.
std::vector<SeriesPoint> QuadraticMeans(const std::vector<SeriesPoint>& series)
{
    std::vector<SeriesPoint> means;
    const auto last = std::find_if(series.rbegin(), series.rend(),
                                   [](const SeriesPoint& p) { return p.Time != 0.0f; });
    // An all-zero series has no end time, so it gives no means.
    if (last == series.rend())
        return means;
    // The end is the last non-zero time, so a closing point of zeros never ends the range.
    const float end = last->Time;
    for (std::size_t q = 0; q < series.size(); ++q) {
        const float t = series[q].Time;
        if (t <= 0.0f)
            continue;
        const float e = t + 1.0f;
        // The first window that reaches past the end stops the scan. In the hand-made series (end
        // 2.7), t = 2.0 gives e = 3.0, so only the four windows starting at 0.5, 1.0, 1.4 and 1.2
        // count.
        if (e > end)
            break;
        float rateSum = 0.0f, powerSum = 0.0f;
        std::int32_t count = 0;
        // The scan stops at the first time past e, but it does include earlier-looking times
        // reached before that. For t = 0.5 it counts 0.5, 1.0, 1.4 and 1.2, then stops at 2.0: the
        // rate mean is 75, the power mean 350, and the time 1.0.
        for (std::size_t i = q; i < series.size() && series[i].Time <= e; ++i) {
            // A zero time after the first point is a closing entry and is left out of the mean.
            if (i > 0 && series[i].Time == 0.0f)
                continue;
            rateSum += series[i].Rpm;
            powerSum += series[i].Power;
            ++count;
        }
        const float n = float(count == 0 ? 1 : count);
        means.push_back({(t + e) * 0.5f, rateSum / n, powerSum / n});
    }
    return means;
}

void ExpectClose(float actual, float expected)
{
    // Tolerance is relative, at 1e-5 of the expected value; the tiny absolute term lets an
    // expected zero pass only when it is matched almost exactly.
    EXPECT_LE(std::fabs(double(actual) - double(expected)), 1e-5 * std::fabs(double(expected)) + 1e-30)
        << actual << " vs " << expected;
}

} // namespace

TEST(OneSecondMeansTest, RunningSumsAgreeWithTheSecondBySecondSumsOnGeneratedBouts)
{
    // The inertia setting is global and is put back at the end of the test.
    SetFlywheelInertia(0.91f);
    struct Case {
        int magnets;
        int seconds;
        std::uint64_t seed;
        double endOffset;
    };
    // The cases mix one, two and six magnets and bouts of 10 to 120 seconds. One case has a
    // negative end offset.
    const Case cases[] = {{1, 30, 1, 0.2}, {6, 30, 2, 0.2}, {1, 120, 3, 0.2},
                          {6, 120, 4, 0.2}, {6, 10, 5, -0.5}, {2, 30, 6, 0.2}};
    for (const Case& c : cases) {
        BoutPlan plan;
        plan.Duration = c.seconds;
        plan.EndOffset = c.endOffset;
        const GeneratedBout bout = PulseLogGenerator({c.seed, c.magnets}).NextBout(plan);
        AnalysisCalculator calc;
        ASSERT_TRUE(calc.Analyse(bout.Plan.BrakeKg, bout.StoredLog, bout.PulseRatio, c.seconds, 1));

        for (const auto& series : {calc.GetFlywheelSeries(), calc.GetMovingAverageSeries()}) {
            const std::vector<SeriesPoint> fast = SeriesStatistics::OneSecondMeans(series);
            const std::vector<SeriesPoint> slow = QuadraticMeans(series);
            ASSERT_EQ(fast.size(), slow.size());
            for (std::size_t i = 0; i < fast.size(); ++i) {
                // Times must match exactly, while rate and power may differ by rounding because
                // the two methods add in a different order.
                EXPECT_EQ(fast[i].Time, slow[i].Time);
                ExpectClose(fast[i].Rpm, slow[i].Rpm);
                ExpectClose(fast[i].Power, slow[i].Power);
            }
            // The window runs from 1 s to the last mean's time, and both sets of means use the
            // same window.
            const double to = slow.empty() ? 0.0 : slow.back().Time;
            const auto a = SeriesStatistics::Window(fast, 1.0, to);
            const auto b = SeriesStatistics::Window(slow, 1.0, to);
            EXPECT_EQ(a.TimeAtPeak, b.TimeAtPeak) << c.magnets << " magnets, seed " << c.seed;
            ExpectClose(a.Peak, b.Peak);
            ExpectClose(a.Average, b.Average);
        }
    }
    SetFlywheelInertia(kDefaultFlywheelInertia);
}

TEST(OneSecondMeansTest, AClosingPointAndFallingTimesCountAsBefore)
{
    const std::vector<SeriesPoint> series = {
        {0.0f, 50.0f, 100.0f}, {0.5f, 60.0f, 200.0f}, {1.0f, 70.0f, 300.0f}, {1.4f, 80.0f, 400.0f},
        {1.2f, 90.0f, 500.0f}, {2.0f, 100.0f, 600.0f}, {2.7f, 110.0f, 700.0f}, {0.0f, 0.0f, 0.0f}};
    const std::vector<SeriesPoint> fast = SeriesStatistics::OneSecondMeans(series);
    const std::vector<SeriesPoint> slow = QuadraticMeans(series);
    ASSERT_EQ(fast.size(), slow.size());
    for (std::size_t i = 0; i < fast.size(); ++i) {
        EXPECT_EQ(fast[i].Time, slow[i].Time);
        EXPECT_FLOAT_EQ(fast[i].Rpm, slow[i].Rpm);
        EXPECT_FLOAT_EQ(fast[i].Power, slow[i].Power);
    }
}
