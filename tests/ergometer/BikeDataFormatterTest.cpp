/*
 * Checks that BikeDataFormatter takes a raw flywheel log only when a start marker has enough
 * values around it. The formatter turns a manual start (-2) into -1 followed by the mean of the
 * two pulses around it, and undoes the counter's first wrap. It also turns heart beats into one
 * mean rate for each second after the start. Each table row goes into a fresh formatter, and the
 * prepared lists are compared with the row. Heart-rate trouble only sets the error text and never
 * refuses the bout.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BikeDataFormatter.h"

namespace {

// 57600 counts make one second, so beats 57600 apart give a rate of 60.
constexpr std::int32_t S = 576000; // 10 s exactly, so the start is exact in single precision

struct FlywheelCase {
    const char* name;
    FlyWheelLog raw;
    FlyWheelLog prepared; // empty: the log is refused
};

struct HeartCase {
    const char* name;
    FlyWheelLog flywheel; // gives the start after a manual start
    HeartRateLog beats;
    HeartRateLog rates;
    // True when the row expects GetHeartRateError to return the error text.
    bool error;
};

} // namespace

TEST(BikeDataFormatterTest, FlywheelLogsAreCheckedAndPrepared)
{
    // A value that falls far below the one before it, as 50 after 268435100, gains 268435455 and
    // becomes 268435505. Every later value gains the same amount, so 268435300 becomes 536870755
    // and 10 becomes 268435465. A manual start takes the truncated mean of its neighbours: (201 +
    // 302) / 2 = 251.5 gives 251, and across the wrap (268435400 + 268435555) / 2 gives 268435477.
    const std::vector<FlywheelCase> cases{
        {"manual start between two pulses", {100, 200, -2, 300, 400}, {100, 200, -1, 250, 300, 400}},
        {"start is the truncated mean", {100, 201, -2, 302, 400}, {100, 201, -1, 251, 302, 400}},
        {"one value before the marker is enough", {1, -1, 2, 3, 4}, {1, -1, 2, 3, 4}},
        {"wrap after the start",
         {268435000, -1, 268435100, 50, 150},
         {268435000, -1, 268435100, 268435505, 268435605}},
        {"wrap with pulses before the start",
         {268435000, 268435400, -1, 268435410, 100, 300},
         {268435000, 268435400, -1, 268435410, 268435555, 268435755}},
        {"only the first wrap is corrected",
         {268435000, -1, 268435100, 50, 268435300, 10},
         {268435000, -1, 268435100, 268435505, 536870755, 268435465}},
        {"manual start across the wrap",
         {268435000, 268435400, -2, 100, 300},
         {268435000, 268435400, -1, 268435477, 268435555, 268435755}},
        {"a small fall is no wrap", {100, -1, 5000, 4990, 6000}, {100, -1, 5000, 4990, 6000}},
        {"nothing before the marker", {-1, 5, 6, 7, 8}, {}},
        {"one value after the marker", {1, 2, 3, -1, 4}, {}},
        {"a failing start marker wins over a manual one", {1, -2, 2, 3, -1, 4}, {}},
        {"no marker", {1, 2, 3, 4, 5}, {}},
        {"too short", {1, -1, 2, 3}, {}},
    };
    for (const FlywheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        BikeDataFormatter formatter;
        const bool valid = !c.prepared.empty();
        ASSERT_EQ(formatter.SetData(c.raw, {}), valid);
        // Both lists start with a sentinel 7, so the test sees whether a call replaced them or
        // left them alone.
        FlyWheelLog flywheel{7};
        HeartRateLog rates{7};
        ASSERT_EQ(formatter.GetPrepared(flywheel, rates), valid);
        if (valid) {
            EXPECT_EQ(flywheel, c.prepared);
            // No heart-beat log was given, so a taken log must still yield no rates.
            EXPECT_TRUE(rates.empty());
        } else {
            EXPECT_EQ(flywheel, FlyWheelLog{7}) << "a refused log must leave the lists alone";
        }
    }
}

TEST(BikeDataFormatterTest, RefusedLogKeepsTheDataTakenBefore)
{
    BikeDataFormatter formatter;
    ASSERT_TRUE(formatter.SetData({100, 200, -2, 300, 400}, {}));
    // This log has nothing before its marker. Refusing it must not drop the first log, which still
    // comes back with its manual start resolved to 250.
    EXPECT_FALSE(formatter.SetData({-1, 5, 6, 7, 8}, {}));
    FlyWheelLog flywheel;
    HeartRateLog rates;
    ASSERT_TRUE(formatter.GetPrepared(flywheel, rates));
    EXPECT_EQ(flywheel, (FlyWheelLog{100, 200, -1, 250, 300, 400}));
}

TEST(BikeDataFormatterTest, HeartBeatsBecomeOneMeanRatePerSecond)
{
    // The value after -1 is the start stamp S, and in the heart-beat log that same position holds
    // the start too.
    const FlyWheelLog withStart{1, -1, S, S + 100, S + 200};
    // The first beat after the start is the reference. A beat 57600 after it gives 60 and is
    // placed in the second it falls into after the start, so S+58600 lands in second 1 and second
    // 0 reads 0. In the averaging row, 19200 gives 180 and 24167 gives about 143.0, both in second
    // 0, and their mean of 161.5 truncates to 161. An interval of 10000 would be 345.6, above 250,
    // so that beat is dropped. A zero interval is the only row here that sets the error.
    const std::vector<HeartCase> cases{
        {"manual start takes the flywheel's start",
         {40000, -2, 60000, 70000, 80000}, {1000, -2, 60000, 117600, 175200}, {0, 60, 60}, false},
        {"a beat between the start and the next pulse is no wrap",
         {40000, -2, 100000, 157600, 215200}, {1000, -2, 60000, 117600, 175200}, {60, 60}, false},
        {"first beat after the start is only the reference",
         withStart, {-1, S, S + 1000, S + 58600, S + 116200}, {0, 60, 60}, false},
        {"seconds without a beat give 0",
         withStart, {-1, S, S + 60000, S + 117600, S + 175200}, {0, 0, 60, 60}, false},
        {"a rate above 250 is dropped and the reference stays",
         withStart, {-1, S, S + 1000, S + 11000, S + 58600}, {0, 60}, false},
        {"a double trigger never enters the mean",
         withStart, {-1, S, S + 1000, S + 1100, S + 58600}, {0, 60}, false},
        {"a beat before its reference (a second wrap) is dropped",
         withStart, {-1, 268435000, 268435100, 57245, 10, 114845}, {0, 60, 60}, false},
        {"beats of one second are averaged and truncated",
         withStart, {-1, S, S + 1000, S + 20200, S + 44367}, {161}, false},
        {"wrap inside the heart-beat log",
         withStart, {-1, 268435000, 268435100, 57245}, {0, 60}, false},
        {"three values", withStart, {-1, S, S + 1000}, {}, false},
        {"fewer than two values after the start", withStart, {5, 6, -1, S}, {}, false},
        {"manual marker as the last value", {40000, -2, 60000, 70000, 80000}, {1, 2, 3, -2}, {}, false},
        {"no accepted beat", withStart, {-1, S, S + 1000, S + 2000}, {}, false},
        {"a beat on its reference's time stamp",
         withStart, {-1, S, S + 1000, S + 58600, S + 58600}, {}, true},
    };
    for (const HeartCase& c : cases) {
        SCOPED_TRACE(c.name);
        BikeDataFormatter formatter;
        ASSERT_TRUE(formatter.SetData(c.flywheel, c.beats));
        FlyWheelLog flywheel;
        // Seeded with 7 so that rows expecting no rates prove the list was emptied.
        HeartRateLog rates{7};
        ASSERT_TRUE(formatter.GetPrepared(flywheel, rates)) << "heart-rate trouble never fails the bout";
        EXPECT_EQ(rates, c.rates);
        EXPECT_EQ(formatter.GetHeartRateError(), c.error ? "Errors in heartrate data." : "");
    }
}
