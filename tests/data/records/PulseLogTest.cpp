/*
 * Tests the pulse log codec and time helpers. EncodeLog writes each int32 as four little-endian
 * bytes with no header, and DecodeLog reads back only whole four-byte groups. SecondsBetween and
 * CounterValue turn raw counter readings into seconds and counter values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PulseLog.h"

TEST(PulseLogCodecTest, EncodesLittleEndianWithoutHeader)
{
    const LogBlob blob = EncodeLog({-1, 268435455});
    // -1 is four 0xFF bytes, and 268435455 is 0x0FFFFFFF, low byte first.
    EXPECT_EQ(blob, (LogBlob{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}));
    EXPECT_TRUE(EncodeLog({}).empty());
}

TEST(PulseLogCodecTest, RoundTripsEveryKindOfValue)
{
    const std::vector<std::int32_t> log{0, 1, -1, -2, 268435455, 536870910, INT32_MIN, INT32_MAX};
    const LogBlob blob = EncodeLog(log);
    // Exactly four bytes per value, for eight values, including both int32 limits.
    ASSERT_EQ(blob.size(), log.size() * 4);
    EXPECT_EQ(DecodeLog(blob.data(), blob.size()), log);
}

TEST(PulseLogCodecTest, IgnoresTrailingBytesAndReadsNothingFromNull)
{
    const unsigned char bytes[10] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0};
    // Ten bytes hold two whole values and the last two bytes are dropped. Three bytes hold no
    // whole value, so nothing is read.
    EXPECT_EQ(DecodeLog(bytes, 10), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(DecodeLog(bytes, 3), std::vector<std::int32_t>{});
    EXPECT_TRUE(DecodeLog(nullptr, 0).empty());
    // A null pointer reads nothing even when a nonzero length is passed.
    EXPECT_TRUE(DecodeLog(nullptr, 8).empty());
}

TEST(PulseLogTimeTest, SecondsAndCounterValues)
{
    // 57600 counts make one second: 58600 less 1000 gives 1.0.
    EXPECT_DOUBLE_EQ(SecondsBetween(57600 + 1000, 1000), 1.0);
    // 1000 less 12520 is -11520 counts, and -11520 / 57600 = -0.2.
    EXPECT_DOUBLE_EQ(SecondsBetween(1000, 12520), -0.2);
    // A wrap-raised count stands for the counter value less 0x0FFFFFFF.
    EXPECT_EQ(CounterValue(268435555), 100);
    // A count equal to 0x0FFFFFFF is not above the limit and comes back unchanged.
    EXPECT_EQ(CounterValue(268435455), 268435455);
    EXPECT_EQ(CounterValue(5), 5);
}
