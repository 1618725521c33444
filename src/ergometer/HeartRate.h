#pragma once

#include <cmath>
#include <cstdint>

#include "PulseLog.h"

// A heart rate above this (bpm) comes from a stray beat, such as a
// transmitter's double trigger, and is dropped.
inline constexpr std::int32_t kMaxHeartRate = 250;

// The heart rate in whole beats per minute (truncated) from the counts between
// two beats. The interval must be above 0.
inline double BeatsPerMinute(double interval)
{
    return std::trunc(60.0 / (interval / double{kCountsPerSecond}));
}
