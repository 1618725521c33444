#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "CalculatorFixture.h"

namespace {

constexpr double kPi = static_cast<double>(3.14159265358979323846f);

// A marker, the start at count 1000, then `pulses` pulses `step` counts apart.
FlyWheelLog SteadyLog(int step, int pulses)
{
    FlyWheelLog log{100, -1, 1000};
    for (int i = 1; i <= pulses; ++i)
        log.push_back(1000 + i * step);
    return log;
}

// Friction power of a steady flywheel at 7.5 kg.
double SteadyPower(int step, int magnets = 1)
{
    return 7.5 * 9.8065 * kPi * 0.514 / (magnets * (step / 57600.0));
}

class AnalysisResultsTest : public CalculatorFixture {};

TEST_F(AnalysisResultsTest, SteadyBoutRunningPastTheDurationIsAnalysed)
{
    // 0.15 s per flywheel revolution for 30.6 s of a 30-s bout: the closing
    // entry once made the first moving-average window empty.
    ASSERT_TRUE(calc.Analyse(7.5f, SteadyLog(8640, 204), kOneMagnet, 30, 1));
    EXPECT_TRUE(recorder.Texts().empty());

    EXPECT_NEAR(calc.GetPeakPower(), 791.76, 0.01);
    EXPECT_NEAR(calc.GetPeakPower(), SteadyPower(8640), 0.01);
    EXPECT_NEAR(calc.GetMinimumPower(), calc.GetPeakPower(), 0.01);
    EXPECT_NEAR(calc.GetAveragePower(), calc.GetPeakPower(), 0.01);
    EXPECT_NEAR(calc.GetTotalWork(), 23761.9, 0.1); // 200 revolutions, no change of speed

    const auto flywheel = calc.GetFlywheelSeries();
    ASSERT_GE(flywheel.size(), 2u);
    EXPECT_EQ(flywheel.back().Time, 0.0f); // the closing point stays in the series
    EXPECT_EQ(flywheel.back().Power, 0.0f);
    // Equal pedal rates: the first one is the maximum.
    EXPECT_FLOAT_EQ(calc.GetMaxSpeed(), 48384000.0f / (52 * 8640));
    EXPECT_EQ(calc.GetTimeAtMaxSpeed(), flywheel.front().Time);
    EXPECT_EQ(calc.GetPowerAtMaxSpeed(), flywheel.front().Power);

    // One moving-average point per pulse whose mid time lies in [0.5, 29.5].
    const auto moving = calc.GetMovingAverageSeries();
    const auto& mid = calc.GetPulseLists().MidTime;
    EXPECT_EQ(moving.size(),
              std::size_t(std::count_if(mid.begin(), mid.end(),
                                        [](double m) { return m >= 0.5 && m <= 29.5; })));
    ASSERT_FALSE(moving.empty());
    EXPECT_NEAR(moving.back().Power, SteadyPower(8640), 0.01);
    EXPECT_FALSE(calc.GetMovingAverageSecondSeries().empty());
    EXPECT_FALSE(calc.GetCrankSeries().empty());

    const auto perSecond = calc.GetPerSecondTable();
    EXPECT_EQ(perSecond.size(), 30u);
    EXPECT_EQ(perSecond.begin()->first, 1);
    EXPECT_EQ(perSecond.rbegin()->first, 30);
    EXPECT_EQ(calc.GetLastSecond(), 30);
    const auto perFive = calc.GetPerFiveSecondTable();
    EXPECT_EQ(perFive.size(), 6u);
    EXPECT_NEAR(perFive.at(5).second, SteadyPower(8640), 0.01);
    EXPECT_NEAR(calc.GetPowerDropRate(), calc.GetPowerDrop() / 30.0, 1e-9);
}

TEST_F(AnalysisResultsTest, ClosingPointCountsInNoSecondOrMean)
{
    // 0.125 s steps: a one-second mean ends exactly on the last time.
    ASSERT_TRUE(calc.Analyse(7.5f, SteadyLog(7200, 250), kOneMagnet, 30, 1));
    const double power = SteadyPower(7200);
    // Second 1 holds seven points, the first of which has no power yet.
    EXPECT_NEAR(calc.GetPerSecondTable().at(1).second, power * 6 / 7, 0.01);
    EXPECT_NEAR(calc.GetPerFiveSecondTable().at(5).second, power, 0.01);
    EXPECT_NEAR(calc.GetSecondAverageSeries().back().Power, power, 0.01);
    EXPECT_NEAR(calc.GetMinimumPower(), power, 0.01);
}

TEST_F(AnalysisResultsTest, TotalWorkCountsRevolutionsAndTheChangeOfSpeed)
{
    // 300 revolutions of 0.16 s within 48 s, the 301st ends past it.
    const FlyWheelLog log = SteadyLog(9216, 310);
    const double rate = 48384000.0 / (52 * 9216);
    const double friction = 300 * 14.0 / 52 * 6 * 9.8065 * 7.5; // about 35 642.86 J
    // Half the flywheel's moment of inertia times the square of its speed.
    const double kinetic = kPi * kPi * double(0.91f) / 1800 * 52 * 52 / 14 / 14 * rate * rate;
    const struct {
        int startType;
        double work;
    } cases[] = {
        {3, friction + kinetic}, // basket down: the flywheel started from rest
        {1, friction},           // flying start at the same speed as the end
        {0, friction},
    };
    for (const auto& c : cases) {
        AnalysisCalculator calculator;
        ASSERT_TRUE(calculator.Analyse(7.5f, log, kOneMagnet, 48, c.startType));
        EXPECT_NEAR(calculator.GetTotalWork(), c.work, 0.01) << c.startType;
    }
    EXPECT_NEAR(kinetic / (rate * rate), 0.0688366, 1e-7);
}

TEST_F(AnalysisResultsTest, SixMagnetsAverageOverOneRevolution)
{
    ASSERT_TRUE(calc.Analyse(7.5f, SteadyLog(1440, 1250), kSixMagnets, 30, 1));
    const auto& mid = calc.GetPulseLists().MidTime;
    const auto flywheel = calc.GetFlywheelSeries();
    ASSERT_FALSE(flywheel.empty());
    EXPECT_EQ(flywheel.front().Time, float(mid[5]));
    EXPECT_NE(flywheel.back().Time, 0.0f); // the closing entry gives no point
    EXPECT_NEAR(calc.GetPeakPower(), SteadyPower(1440, 6), 0.01);
    EXPECT_NEAR(calc.GetTotalWork(), 23761.9, 0.1);
}

TEST_F(AnalysisResultsTest, OddMagnetCountsNeverAverageTheClosingEntry)
{
    // A steady flywheel that runs past the duration: with an odd number of
    // magnets the last window reaches one position further than its centre,
    // onto the closing entry of zeros, which is no measurement.
    const struct {
        int magnets;
        double ratio;
    } cases[] = {{3, 0.0897}, {5, 0.0538}};
    for (const auto& c : cases) {
        const int step = 8640 / c.magnets;
        AnalysisCalculator calculator;
        ASSERT_TRUE(calculator.Analyse(7.5f, SteadyLog(step, 210 * c.magnets), c.ratio, 30, 1));
        ASSERT_TRUE(calculator.GetPulseLists().HasClosingEntry);
        const double power = SteadyPower(step, c.magnets);
        for (const SeriesPoint& p : calculator.GetFlywheelSeries())
            EXPECT_NEAR(p.Power, power, 0.01) << c.magnets << " magnets, point at " << p.Time;
        EXPECT_NEAR(calculator.GetPerSecondTable().at(30).second, power, 0.01) << c.magnets;
        EXPECT_NEAR(calculator.GetPerFiveSecondTable().at(30).second, power, 0.01) << c.magnets;
    }
}

TEST_F(AnalysisResultsTest, FlywheelAlmostStoppingSkipsMovingAveragePoints)
{
    // 0.125 s steps, then four pulses 0.6 s apart, then steady again.
    FlyWheelLog log = SteadyLog(7200, 80);
    for (int i = 0; i < 4; ++i)
        log.push_back(log.back() + 34560);
    for (int i = 0; i < 80; ++i)
        log.push_back(log.back() + 7200);
    ASSERT_TRUE(calc.Analyse(7.5f, log, kOneMagnet, 30, 1));
    EXPECT_TRUE(recorder.Texts().empty());

    const auto moving = calc.GetMovingAverageSeries();
    const auto& mid = calc.GetPulseLists().MidTime;
    std::size_t slowPulses = 0;
    for (std::size_t j = 1; j < mid.size(); ++j)
        slowPulses += mid[j] - mid[j - 1] > 0.5;
    EXPECT_GT(slowPulses, 0u);
    EXPECT_LT(moving.size(), mid.size() - slowPulses);
    EXPECT_GT(moving.back().Time, 15.0f); // the bout after the slow part is there
}

TEST_F(AnalysisResultsTest, ShortBoutsKeepThePreliminaryResults)
{
    const struct {
        const char* name;
        FlyWheelLog log;
        int lastSecond;
    } cases[] = {
        {"no flywheel point", {100, -1, 1000, 12520}, 0},
        {"last one-second mean before 1 s", SteadyLog(7200, 11), 2},
    };
    for (const auto& c : cases) {
        AnalysisCalculator calculator;
        ASSERT_TRUE(calculator.Analyse(7.5f, c.log, kOneMagnet, 30, 1)) << c.name;
        EXPECT_EQ(calculator.GetPeakPower(), 0.0f) << c.name;
        EXPECT_EQ(calculator.GetMinimumPower(), 10000.0f) << c.name;
        EXPECT_EQ(calculator.GetAveragePower(), 0.0f) << c.name;
        const auto moving = calculator.GetMovingAverageSeries();
        EXPECT_EQ(calculator.GetPowerDecline(), moving.empty() ? 0.0f : -moving.back().Power)
            << c.name;
        EXPECT_EQ(calculator.GetLastSecond(), c.lastSecond) << c.name;
        // A peak of 0 and no whole second give no drop rate or percentage.
        EXPECT_EQ(calculator.GetPowerDropPercent(), 0.0) << c.name;
        if (c.lastSecond == 0) {
            EXPECT_EQ(calculator.GetPowerDropRate(), 0.0) << c.name;
        }
    }
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(AnalysisResultsTest, WindowCanBeMovedAfterTheAnalysis)
{
    // Faster in the first 10 s: 0.125 s steps, then 0.15 s.
    FlyWheelLog log = SteadyLog(7200, 80);
    for (int i = 0; i < 150; ++i)
        log.push_back(log.back() + 8640);
    ASSERT_TRUE(calc.Analyse(7.5f, log, kOneMagnet, 30, 1));
    const float peak = calc.GetPeakPower();
    EXPECT_NEAR(peak, SteadyPower(7200), 0.01);

    calc.SetWindow(5.0, 5.0); // not a window: nothing changes
    EXPECT_EQ(calc.GetPeakPower(), peak);

    calc.SetWindow(15.0, 25.0);
    EXPECT_NEAR(calc.GetPeakPower(), SteadyPower(8640), 0.01);
    EXPECT_NEAR(calc.GetAveragePower(), SteadyPower(8640), 0.01);
    EXPECT_GE(calc.GetTimeAtPeakPower(), 15.0f);

    calc.SetWindow(40.0, 50.0); // nothing in it
    EXPECT_EQ(calc.GetPeakPower(), 1.0f);
    EXPECT_EQ(calc.GetMinimumPower(), 10000.0f);
    EXPECT_EQ(calc.GetAveragePower(), 0.0f);
    EXPECT_EQ(calc.GetPowerDecline(), 1.0f);
}

TEST_F(AnalysisResultsTest, ResultsOfAnUnanalysedCalculatorRaise)
{
    const std::vector<std::function<void(const AnalysisCalculator&)>> getters{
        [](const auto& c) { c.GetMovingAverageSeries(); },
        [](const auto& c) { c.GetMovingAverageSecondSeries(); },
        [](const auto& c) { c.GetSecondAverageSeries(); },
        [](const auto& c) { c.GetCrankSeries(); },
        [](const auto& c) { c.GetFlywheelSeries(); },
        [](const auto& c) { c.GetPerSecondTable(); },
        [](const auto& c) { c.GetPerFiveSecondTable(); },
        [](const auto& c) { c.GetPeakPower(); },
        [](const auto& c) { c.GetMinimumPower(); },
        [](const auto& c) { c.GetAveragePower(); },
        [](const auto& c) { c.GetPowerDrop(); },
        [](const auto& c) { c.GetPowerDropRate(); },
        [](const auto& c) { c.GetPowerDropPercent(); },
        [](const auto& c) { c.GetTimeAtPeakPower(); },
        [](const auto& c) { c.GetPowerDecline(); },
        [](const auto& c) { c.GetTotalWork(); },
    };
    AnalysisCalculator refused;
    EXPECT_FALSE(refused.Analyse(7.5f, {1, 2, 3}, kOneMagnet, 30, 1));
    AnalysisCalculator failed; // two equal counts
    EXPECT_FALSE(failed.Analyse(7.5f, {100, -1, 1000, 12520, 12520, 24040}, kOneMagnet, 30, 1));

    for (const AnalysisCalculator* c : {&calc, &refused, &failed}) {
        for (std::size_t i = 0; i < getters.size(); ++i) {
            try {
                getters[i](*c);
                ADD_FAILURE() << "getter " << i << " answered";
            } catch (const AnalysisCalculator::EAnalysisNotDone& e) {
                EXPECT_EQ(e.Message(), "Analysis not done!");
            }
        }
        EXPECT_EQ(c->GetMaxSpeed(), 0.0f);
        EXPECT_EQ(c->GetPowerAtMaxSpeed(), 0.0f);
        EXPECT_EQ(c->GetTimeAtMaxSpeed(), 0.0f);
    }
}

} // namespace
