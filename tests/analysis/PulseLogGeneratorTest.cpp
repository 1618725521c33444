#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "PulseLogGenerator.h"

namespace {

double Seconds(std::int64_t from, std::int64_t to)
{
    return double(to - from) / kCountsPerSecond;
}

TEST(PulseLogGeneratorTest, EachStartTypeWritesItsStartMarker)
{
    for (const int magnets : {1, 6}) {
        for (int startType = 0; startType <= 3; ++startType) {
            const std::string name =
                "magnets " + std::to_string(magnets) + ", start type " + std::to_string(startType);
            BoutPlan plan;
            plan.StartType = startType;
            plan.StartRate = 110.0;
            const GeneratedBout bout = PulseLogGenerator({5, magnets}).NextBout(plan);

            // Raw: the drop stamp after -1 when the ergometer reports the
            // start, a bare -2 when the program starts the bout itself.
            const FlyWheelLog& raw = bout.RawLog;
            const bool byErgometer = startType == 1 || startType == 2;
            EXPECT_EQ(std::count(raw.begin(), raw.end(), -1), byErgometer ? 1 : 0) << name;
            EXPECT_EQ(std::count(raw.begin(), raw.end(), -2), byErgometer ? 0 : 1) << name;

            // Stored: one -1 with pulses before it, the start after it, and
            // one increasing time line.
            const FlyWheelLog& log = bout.StoredLog;
            const auto marker = std::find(log.begin(), log.end(), -1);
            ASSERT_NE(marker, log.end()) << name;
            ASSERT_GE(marker - log.begin(), 1) << name;
            ASSERT_GE(log.end() - marker, 3) << name;
            EXPECT_EQ(std::count(log.begin(), log.end(), -1), 1) << name;
            FlyWheelLog counts(log.begin(), marker);
            counts.insert(counts.end(), marker + 1, log.end());
            EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end())) << name;
            EXPECT_TRUE(std::all_of(counts.begin(), counts.end(), [](int c) { return c >= 0; }));

            const double startCadence = bout.Truth.front().Cadence;
            if (startType == 3) {
                // From rest: the two pulses around the start form a quick pair.
                EXPECT_LT(Seconds(*(marker - 1), *(marker + 2)), 0.4) << name;
                EXPECT_LT(startCadence, 70.0) << name;
            } else {
                EXPECT_GT(startCadence, startType == 2 ? plan.StartRate : 90.0) << name;
            }
            if (!byErgometer) {
                EXPECT_EQ(*(marker + 1), (*(marker - 1) + *(marker + 2)) / 2) << name;
            }
        }
    }
}

// Subjects whose cranks stood where the stroke could not move a heavy brake
// once stayed there, logging for ever.
TEST(PulseLogGeneratorTest, StartsFromRestEndWithALogOfSaneSize)
{
    for (const int magnets : {1, 6}) {
        for (const float brakeKg : {10.0f, 12.0f}) {
            for (std::uint64_t seed = 15; seed <= 28; ++seed) {
                SCOPED_TRACE("magnets " + std::to_string(magnets) + ", " + std::to_string(brakeKg) +
                             " kg, seed " + std::to_string(seed));
                BoutPlan plan;
                plan.StartType = 3;
                plan.BrakeKg = brakeKg;
                const GeneratedBout bout = PulseLogGenerator({seed, magnets}).NextBout(plan);
                // At most 20 revolutions a second over the wait, the start and the bout.
                EXPECT_LT(bout.RawLog.size(), std::size_t(20 * magnets * (plan.Duration + 35)));
                EXPECT_EQ(std::count(bout.StoredLog.begin(), bout.StoredLog.end(), -1), 1);
            }
        }
    }
    // A brake no subject can move ends in an error, not in a log without end.
    BoutPlan beyond;
    beyond.StartType = 3;
    beyond.BrakeKg = 40.0f;
    EXPECT_THROW(PulseLogGenerator({17, 1}).NextBout(beyond), std::invalid_argument);
}

TEST(PulseLogGeneratorTest, LogsEndAroundTheDuration)
{
    for (const double offset : {-0.3, 0.0, 0.4}) {
        BoutPlan plan;
        plan.EndOffset = offset;
        const GeneratedBout bout = PulseLogGenerator({2, 1}).NextBout(plan);
        const FlyWheelLog& log = bout.StoredLog;
        const auto start = std::find(log.begin(), log.end(), -1) + 1;
        const double end = Seconds(*start, log.back());
        EXPECT_LE(end, plan.Duration + offset + 0.01) << offset;
        EXPECT_GT(end, plan.Duration + offset - 0.25) << offset; // within a revolution
        EXPECT_NEAR(bout.Truth.back().Time, plan.Duration, 0.011) << offset;
    }
}

TEST(PulseLogGeneratorTest, SameSetupSameLogs)
{
    const BoutPlan plan;
    const GeneratedBout a = PulseLogGenerator({9, 6}).NextBout(plan);
    const GeneratedBout b = PulseLogGenerator({9, 6}).NextBout(plan);
    const GeneratedBout c = PulseLogGenerator({10, 6}).NextBout(plan);
    EXPECT_EQ(a.StoredLog, b.StoredLog);
    EXPECT_EQ(a.TotalWork, b.TotalWork);
    EXPECT_NE(a.StoredLog, c.StoredLog);
    EXPECT_EQ(a.PulseRatio, 0.0449);
    EXPECT_EQ(PulseLogGenerator::PulseRatio(1), 0.2692);
}

TEST(PulseLogGeneratorTest, StoredLogResolvesTheStartAndTheWrap)
{
    const struct {
        FlyWheelLog raw;
        FlyWheelLog stored;
    } cases[] = {
        {{100, 200, -2, 300, 400}, {100, 200, -1, 250, 300, 400}},
        {{100, 201, -2, 302, 400}, {100, 201, -1, 251, 302, 400}},
        {{268435000, 268435400, -1, 268435410, 100, 300},
         {268435000, 268435400, -1, 268435410, 268435555, 268435755}},
        // Only the first wrap is corrected.
        {{268435000, -1, 268435100, 50, 40}, {268435000, -1, 268435100, 268435505, 268435495}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PulseLogGenerator::StoredLog(c.raw), c.stored);
}

} // namespace
