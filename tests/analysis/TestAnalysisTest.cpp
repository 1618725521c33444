#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Analysis.h"
#include "BoutIndices.h"
#include "CQelProtocol.h"
#include "EMissingReference.h"
#include "FlywheelInertia.h"
#include "NotificationRecorder.h"
#include "PulseLogGenerator.h"

namespace {

constexpr double kPi = static_cast<double>(3.14159265358979323846f);

// A marker, the start at count 1000, then pulses `step` counts apart for a
// little over 30 s.
FlyWheelLog SteadyLog(int step)
{
    FlyWheelLog log{100, -1, 1000};
    for (int count = 1000 + step; count < 1000 + 31 * 57600; count += step)
        log.push_back(count);
    return log;
}

class TestAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override { SetFlywheelInertia(0.91f); }
    void TearDown() override { SetFlywheelInertia(kDefaultFlywheelInertia); }

    // Appends a 30-s bout to the test.
    static void AddBout(CQelTest& test, const FlyWheelLog& log, double brakeKg)
    {
        CQelBout bout;
        bout.SetBrakeWeight(brakeKg);
        bout.SetDuration(30);
        bout.SetFlyWheelLog(log);
        test.AddBout(bout);
    }

    NotificationRecorder recorder;
};

TEST(BoutIndicesTest, DecrementsAndFatigueIndices)
{
    const struct {
        std::vector<float> values;
        float decrement;
        float fatigueIndex;
    } cases[] = {
        {{10000, 9000, 8000}, 10.0f, 20.0f},
        {{9000, 10000, 8000}, 0.0f, 20.0f}, // the reference is the first bout, not the best
        {{850}, 0.0f, 0.0f},
        {{}, 0.0f, 0.0f},
        {{0, 0}, 0.0f, 0.0f},
        {{0, 500}, 0.0f, 100.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(BoutIndices::Decrement(c.values), c.decrement) << c.values.size();
        EXPECT_FLOAT_EQ(BoutIndices::FatigueIndex(c.values), c.fatigueIndex) << c.values.size();
    }
    EXPECT_FLOAT_EQ(BoutIndices::Drop(800.0f, 500.0f), 37.5f);
    EXPECT_EQ(BoutIndices::Drop(0.0f, 500.0f), 0.0f);
}

TEST_F(TestAnalysisTest, BoutsAreAnalysedAndCompared)
{
    CQelProtocol protocol;
    protocol.SetStartType(1);
    CQelTest test;
    test.SetProtocol(&protocol);
    test.SetSamplingMagnets(2692);
    for (const double kg : {7.5, 7.0, 6.0})
        AddBout(test, SteadyLog(8640), kg);

    const Analysis analysis(&test);
    ASSERT_EQ(test.GetBouts().size(), 3u);
    std::vector<float> works;
    std::vector<float> peaks;
    for (std::size_t i = 0; i < 3; ++i) {
        const BoutAnalysis& bout = analysis.GetBoutAnalysis(i);
        EXPECT_EQ(bout.GetBout(), &test.GetBouts()[i]);
        ASSERT_TRUE(bout.IsDone());
        works.push_back(bout.GetTotalWork());
        peaks.push_back(bout.GetPeakPower());
    }
    EXPECT_NEAR(works[0], 23761.9, 0.1); // 200 revolutions at 7.5 kg
    EXPECT_GT(works[0], works[2]);
    EXPECT_EQ(analysis.GetWorkDecrement(), BoutIndices::Decrement(works));
    EXPECT_EQ(analysis.GetPeakPowerDecrement(), BoutIndices::Decrement(peaks));
    EXPECT_EQ(analysis.GetWorkFatigueIndex(), BoutIndices::FatigueIndex(works));
    EXPECT_EQ(analysis.GetPeakPowerFatigueIndex(), BoutIndices::FatigueIndex(peaks));
    EXPECT_NEAR(analysis.GetWorkFatigueIndex(), 20.0, 1e-4); // 6 kg against 7.5 kg

    // Bouts and an empty own log: the whole test was not analysed.
    EXPECT_FALSE(analysis.IsDone());
    EXPECT_THROW(analysis.GetPeakPower(), AnalysisCalculator::EAnalysisNotDone);
    EXPECT_EQ(analysis.GetMaxSpeed(), 0.0f);
    EXPECT_EQ(analysis.GetPowerAtMaxSpeed(), 0.0f);
    EXPECT_EQ(analysis.GetTimeAtMaxSpeed(), 0.0f);
    try {
        analysis.GetBoutAnalysis(3);
        ADD_FAILURE() << "no error for bout 3 of 3";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (3)");
    }
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(TestAnalysisTest, OneBoutGivesOnlyItsOwnFatigueIndex)
{
    // Faster in the first 10 s, so the bout has a drop.
    FlyWheelLog log = SteadyLog(7200);
    log.resize(83);
    for (int i = 0; i < 150; ++i)
        log.push_back(log.back() + 8640);
    CQelTest test;
    AddBout(test, log, 7.5);
    const Analysis analysis(&test);
    const BoutAnalysis& bout = analysis.GetBoutAnalysis(0);
    ASSERT_TRUE(bout.IsDone());
    EXPECT_EQ(analysis.GetWorkDecrement(), 0.0f);
    EXPECT_EQ(analysis.GetPeakPowerDecrement(), 0.0f);
    EXPECT_EQ(analysis.GetWorkFatigueIndex(), 0.0f);
    EXPECT_EQ(analysis.GetPeakPowerFatigueIndex(), 0.0f);
    const float peak = bout.GetPeakPower();
    const float minimum = bout.GetMinimumPower();
    EXPECT_GT(peak, minimum);
    EXPECT_FLOAT_EQ(analysis.GetFirstBoutFatigueIndex(), (peak - minimum) / peak * 100.0f);
}

TEST_F(TestAnalysisTest, FailedBoutLeavesTheOthersAndZeroIndices)
{
    CQelTest test;
    AddBout(test, SteadyLog(8640), 7.5);
    AddBout(test, {100, -1, 1000, 12520, 12520, 24040}, 7.5); // two equal counts
    const Analysis analysis(&test);
    EXPECT_TRUE(analysis.GetBoutAnalysis(0).IsDone());
    EXPECT_FALSE(analysis.GetBoutAnalysis(1).IsDone());
    EXPECT_THROW(analysis.GetBoutAnalysis(1).GetTotalWork(), AnalysisCalculator::EAnalysisNotDone);
    EXPECT_EQ(analysis.GetWorkDecrement(), 0.0f);
    EXPECT_EQ(analysis.GetWorkFatigueIndex(), 0.0f);
    EXPECT_EQ(analysis.GetPeakPowerFatigueIndex(), 0.0f);
    EXPECT_NEAR(analysis.GetFirstBoutFatigueIndex(), 0.0, 0.01); // the steady first bout answers
    EXPECT_EQ(recorder.Notices().size(), 1u); // shown once, while the analysis is built
}

TEST_F(TestAnalysisTest, TestOfTheOlderGenerationIsAnalysedAsAWhole)
{
    CQelTest test;
    test.SetBrakeWeight(7450); // grams: 7.45 kg analyses as 7.4 kg
    test.SetTestDuration(30);
    test.SetSamplingMagnets(6); // stored by an older format: six magnets
    test.SetFlyWheelLog(SteadyLog(1440));
    const Analysis analysis(&test);
    ASSERT_TRUE(analysis.IsDone());
    const double power = 7.4 * 9.8065 * kPi * 0.514 / (6 * 1440 / 57600.0);
    EXPECT_NEAR(analysis.GetPeakPower(), power, 0.05);
    EXPECT_GT(analysis.GetMaxSpeed(), 0.0f);
    EXPECT_FALSE(analysis.GetMovingAverageSeries().empty());

    CQelTest empty; // no bouts and no log: refused without a word
    const Analysis nothing(&empty);
    EXPECT_FALSE(nothing.IsDone());
    EXPECT_EQ(nothing.GetMaxSpeed(), 0.0f);
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(TestAnalysisTest, ProtocolStartTypeReachesTheBoutAnalysis)
{
    // A flying start: the flywheel already turns when the bout starts.
    const GeneratedBout generated = PulseLogGenerator({4, 1}).NextBout(BoutPlan{});
    CQelProtocol basketDown;
    basketDown.SetStartType(3);
    CQelProtocol byHand;
    byHand.SetStartType(1);

    auto work = [&](const CQelProtocol* protocol, float* startRate) {
        CQelTest test;
        test.SetProtocol(protocol);
        AddBout(test, generated.StoredLog, generated.Plan.BrakeKg);
        const Analysis analysis(&test);
        *startRate = analysis.GetBoutAnalysis(0).GetCrankSeries().front().Rpm;
        return double(analysis.GetBoutAnalysis(0).GetTotalWork());
    };
    float startRate = 0.0f;
    const double fromRest = work(&basketDown, &startRate);
    const double flying = work(&byHand, &startRate);
    EXPECT_EQ(work(nullptr, &startRate), flying); // no protocol: start type 1

    // Basket down counts the flywheel as standing at the start: the
    // difference is its kinetic energy at the start rate.
    const double kinetic = kPi * kPi * double(0.91f) / 1800 * 52 * 52 / 14 / 14 *
                           double(startRate) * double(startRate);
    EXPECT_NEAR(fromRest - flying, kinetic, 0.01 * kinetic);
    // ... and that is what the model's flywheel held.
    const double omega = generated.Truth.front().Cadence / 60 * 2 * std::numbers::pi * 52 / 14;
    EXPECT_NEAR(fromRest - flying, 0.5 * 0.91 * omega * omega, 0.05 * kinetic);
}

TEST_F(TestAnalysisTest, MissingLinksRaise)
{
    EXPECT_THROW(Analysis(nullptr), EMissingReference);
    EXPECT_THROW(BoutAnalysis(nullptr), EMissingReference);
    // SetBouts keeps the bouts' links as given: here, none.
    CQelTest test;
    test.SetBouts({CQelBout()});
    EXPECT_THROW(Analysis{&test}, EMissingReference);
}

} // namespace
