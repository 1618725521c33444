#pragma once

#include <algorithm>
#include <cstdint>

#include "SamplingVariable.h"

// Pedal-rate arithmetic on the sampling variable (pedal revolutions per
// flywheel pulse times 10 000) and ergometer counts (57 600 a second).

// The live pedal rate in rpm from the counts between two flywheel pulses
// (60 × 57 600 = 3 456 000). The interval must not be 0. Held inside the
// 32-bit range the callers convert to, so that a hand-edited sampling variable
// cannot make that conversion undefined.
inline double LivePedalRate(std::int32_t samplingVariable, std::uint32_t interval)
{
    const double rate = samplingVariable * 3456000.0 * 0.0001 / interval;
    return std::clamp(rate, double{INT32_MIN}, double{INT32_MAX});
}

// The pedal rate in rpm with the ergometer's 14:52 gear from the counts
// between two flywheel pulses: 60 × 57 600 × 14 = 48 384 000 over
// magnets × 52 × counts. Both must be above 0. The product is formed in 64
// bits: a long pause times six magnets would wrap 32 bits to a false high rate.
inline double GearedPedalRate(std::int32_t magnets, std::uint32_t interval)
{
    return 48384000.0 / static_cast<double>(static_cast<std::uint64_t>(magnets) * 52 * interval);
}
