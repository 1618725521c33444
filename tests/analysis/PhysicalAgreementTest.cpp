#include <gtest/gtest.h>

#include <cmath>

#include "AnalysisCalculator.h"
#include "FlywheelInertia.h"
#include "MidTimeIndex.h"
#include "NotificationRecorder.h"
#include "PulseLogGenerator.h"

namespace {

// Analyses generated bouts the way a stored bout is analysed.
class PhysicalAgreementTest : public ::testing::Test {
protected:
    void TearDown() override { SetFlywheelInertia(kDefaultFlywheelInertia); }

    static bool Analyse(AnalysisCalculator& calc, const SprintSetup& setup, const GeneratedBout& b)
    {
        SetFlywheelInertia(setup.Inertia);
        return calc.Analyse(b.Plan.BrakeKg, b.StoredLog, b.PulseRatio, b.Plan.Duration,
                            b.Plan.StartType);
    }

    // The analysis against the model's truth, in per cent of the truth.
    static void ExpectAgreement(const AnalysisCalculator& calc, const GeneratedBout& b,
                                const std::string& name)
    {
        auto percent = [](double measured, double truth) {
            return 100.0 * (measured - truth) / truth;
        };
        // The default window leaves out the first half second, where a
        // flying start often peaks, so the peak comes out a little low; the
        // one-second means are means over pulses, which come faster at higher
        // cadence, so the mean power comes out a little high.
        EXPECT_NEAR(percent(calc.GetPeakPower(), b.PeakOneSecondPower), 0.0, 6.0) << name;
        EXPECT_NEAR(percent(calc.GetAveragePower(), b.AveragePower), 0.0, 6.0) << name;
        EXPECT_NEAR(percent(calc.GetTotalWork(), b.TotalWork), 0.0, 2.5) << name;
        EXPECT_NEAR(percent(calc.GetMaxSpeed(), b.MaxCadence), 0.0, 1.5) << name;
    }

    NotificationRecorder recorder;
};

TEST_F(PhysicalAgreementTest, SprintResultsAgreeWithPhysics)
{
    for (const int magnets : {1, 6}) {
        for (const int startType : {1, 3}) {
            for (std::uint64_t seed = 1; seed <= 12; ++seed) {
                const SprintSetup setup{seed, magnets};
                BoutPlan plan;
                plan.StartType = startType;
                plan.EndOffset = seed % 3 == 0 ? -0.2 : 0.3;
                const GeneratedBout bout = PulseLogGenerator(setup).NextBout(plan);
                const std::string name = "magnets " + std::to_string(magnets) + ", start type " +
                                         std::to_string(startType) + ", seed " +
                                         std::to_string(seed);
                AnalysisCalculator calc;
                ASSERT_TRUE(Analyse(calc, setup, bout)) << name;
                ExpectAgreement(calc, bout, name);
            }
        }
    }
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(PhysicalAgreementTest, RepeatedSprintsAgreeAndShowFatigue)
{
    std::vector<BoutPlan> plans(6);
    for (BoutPlan& plan : plans) {
        plan.Duration = 10;
        plan.RestBefore = 30.0;
    }
    plans.front().RestBefore = 0.0;
    for (const int magnets : {1, 6}) {
        const SprintSetup setup{7, magnets};
        const std::vector<GeneratedBout> bouts = PulseLogGenerator::Test(setup, plans);
        std::vector<float> works;
        for (std::size_t i = 0; i < bouts.size(); ++i) {
            AnalysisCalculator calc;
            const std::string name = "magnets " + std::to_string(magnets) + ", bout " +
                                     std::to_string(i + 1);
            ASSERT_TRUE(Analyse(calc, setup, bouts[i])) << name;
            ExpectAgreement(calc, bouts[i], name);
            works.push_back(calc.GetTotalWork());
        }
        EXPECT_LT(works.back(), 0.9f * works.front()) << magnets;
    }
}

TEST_F(PhysicalAgreementTest, CounterWrapInsideTheBoutChangesNothing)
{
    for (const int magnets : {1, 6}) {
        SprintSetup plain{3, magnets};
        SprintSetup wrapping = plain;
        // The counter wraps about 20 s after the arming, inside the bout.
        wrapping.FirstCount = 0x0FFFFFFF - 20 * 57600;
        BoutPlan plan;
        const GeneratedBout a = PulseLogGenerator(plain).NextBout(plan);
        const GeneratedBout b = PulseLogGenerator(wrapping).NextBout(plan);
        ASSERT_FALSE(a.Wrapped);
        ASSERT_TRUE(b.Wrapped);
        EXPECT_GT(b.StoredLog.back(), 0x0FFFFFFF);

        AnalysisCalculator calcA;
        AnalysisCalculator calcB;
        ASSERT_TRUE(Analyse(calcA, plain, a));
        ASSERT_TRUE(Analyse(calcB, wrapping, b));
        // The stored raise is one count short of the counter's period.
        EXPECT_NEAR(calcB.GetPeakPower(), calcA.GetPeakPower(), 0.5) << magnets;
        EXPECT_NEAR(calcB.GetAveragePower(), calcA.GetAveragePower(), 0.5) << magnets;
        EXPECT_NEAR(calcB.GetTotalWork(), calcA.GetTotalWork(), 1.0) << magnets;
        EXPECT_EQ(calcB.GetPerSecondTable().size(), calcA.GetPerSecondTable().size()) << magnets;
    }
}

// The moving average asks for "the position of the largest mid time not
// above x" at every mid time plus and minus half a second. When the binary
// search answers every such question as the scan does, the series it builds
// is exactly the series the scan builds.
TEST_F(PhysicalAgreementTest, BinarySearchFindsWhatTheScanFinds)
{
    for (const int magnets : {1, 6}) {
        for (int startType = 0; startType <= 3; ++startType) {
            for (std::uint64_t seed = 1; seed <= 2; ++seed) {
                // The second log wraps the counter and ends short of the duration.
                SprintSetup setup{seed, magnets};
                BoutPlan plan;
                plan.StartType = startType;
                if (seed == 2) {
                    setup.FirstCount = 0x0FFFFFFF - 15 * 57600;
                    plan.EndOffset = -0.3;
                }
                AnalysisCalculator calc;
                ASSERT_TRUE(Analyse(calc, setup, PulseLogGenerator(setup).NextBout(plan)));

                const auto& pulses = calc.GetPulseLists();
                const auto& mid = pulses.MidTime;
                const MidTimeIndex index(mid, mid.size() - (pulses.HasClosingEntry ? 1 : 0));
                ASSERT_TRUE(index.IsSorted());
                std::size_t below = 0;
                std::size_t above = 0;
                for (const double m : mid) {
                    for (const double x : {m - 0.5, m, m + 0.5}) {
                        ASSERT_EQ(index.LargestNotAbove(x), index.LargestNotAboveByScan(x))
                            << "x " << x << ", magnets " << magnets << ", start type "
                            << startType << ", seed " << seed;
                    }
                    // The closing entry's 0 is no bound of a rising run.
                    if (m == 0.0 && pulses.HasClosingEntry)
                        continue;
                    ASSERT_EQ(index.LargestNotAbove(m - 0.5, below), index.LargestNotAboveByScan(m - 0.5));
                    ASSERT_EQ(index.LargestNotAbove(m + 0.5, above), index.LargestNotAboveByScan(m + 0.5));
                }
            }
        }
    }
}

TEST(MidTimeIndexTest, UnsortedMidTimesAreScanned)
{
    // Ties go to the later position; negative values never qualify; a count
    // that goes back in time leaves the values unsorted.
    const std::vector<double> mid{0.0, 0.4, 0.9, 0.6, 0.9, -0.2, 1.5};
    const MidTimeIndex index(mid, mid.size());
    EXPECT_FALSE(index.IsSorted());
    const struct {
        double x;
        std::size_t position;
    } cases[] = {{-1.0, 0}, {0.0, 0}, {0.5, 1}, {0.7, 3}, {0.9, 4}, {2.0, 6}};
    std::size_t unsortedCursor = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(index.LargestNotAbove(c.x), c.position) << c.x;
        EXPECT_EQ(index.LargestNotAbove(c.x, unsortedCursor), c.position) << c.x;
    }

    const std::vector<double> sorted{0.0, 0.0, 0.3, 0.3, 0.8};
    const MidTimeIndex sortedIndex(sorted, 4); // the last value takes no part
    EXPECT_TRUE(sortedIndex.IsSorted());
    std::size_t cursor = 0;
    for (const double x : {-0.1, 0.0, 0.2, 0.3, 0.9}) {
        EXPECT_EQ(sortedIndex.LargestNotAbove(x), sortedIndex.LargestNotAboveByScan(x)) << x;
        EXPECT_EQ(sortedIndex.LargestNotAbove(x, cursor), sortedIndex.LargestNotAboveByScan(x)) << x;
    }
    EXPECT_EQ(sortedIndex.LargestNotAbove(0.9), 3u);
}

} // namespace
