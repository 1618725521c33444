#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// The number of magnets on the flywheel: 1 for 2692, 6 for 449. A sampling
// variable of 0 or less (never set) means none.
inline std::int32_t MagnetCount(std::int32_t samplingVariable)
{
    if (samplingVariable <= 0)
        return 0;
    return static_cast<std::int32_t>(std::trunc(0.2692307692307692 / samplingVariable * 10000 + 0.005));
}
