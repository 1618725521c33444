#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A log is an ordered list of signed 32-bit values: ergometer time stamps
// (counts) and the markers below. Logs are copied by value.
using FlyWheelLog = std::vector<std::int32_t>;
using HeartRateLog = std::vector<std::int32_t>;

// The value after it is the time stamp of the start of the bout.
inline constexpr std::int32_t kStartMarker = -1;
// The bout was started without an ergometer time stamp; only in raw logs.
inline constexpr std::int32_t kManualStartMarker = -2;

// The ergometer's free-running counter: 28 bits at 57 600 counts per second.
inline constexpr std::int32_t kCountsPerSecond = 57600;
inline constexpr std::int32_t kCounterMax = 0x0FFFFFFF;
// Counts after the counter's wrap are raised by this (one less than the
// counter's period, as stored files have always done).
inline constexpr std::int32_t kWrapRaise = kCounterMax;

// A log as a bout holds it. A stored log is never changed, only replaced,
// so the copies of a bout (in a window's own copy of a test, or appended to
// its test) share its values instead of copying them.
class SharedLog {
public:
    SharedLog() = default;
    explicit SharedLog(std::vector<std::int32_t> values);

    // Empty when no values were given.
    const std::vector<std::int32_t>& Values() const;

private:
    std::shared_ptr<const std::vector<std::int32_t>> values_;
};

using LogBlob = std::vector<unsigned char>;

// Consecutive little-endian two's-complement values, no header.
LogBlob EncodeLog(const std::vector<std::int32_t>& log);

// Reads groups of 4 bytes until fewer than 4 remain; trailing bytes are
// ignored. A null pointer or zero length gives an empty log.
std::vector<std::int32_t> DecodeLog(const void* data, std::size_t bytes);

// Seconds from count b to count a, in double precision.
inline double SecondsBetween(double a, double b)
{
    return (a - b) / kCountsPerSecond;
}

// The counter value behind a stored (possibly wrap-raised) count.
inline std::int64_t CounterValue(std::int64_t storedCount)
{
    return storedCount > kCounterMax ? storedCount - kWrapRaise : storedCount;
}
