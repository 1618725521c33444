#pragma once

#include <cmath>
#include <cstdint>

// The sampling variable is the pedal revolutions per flywheel pulse times
// 10 000; a test keeps it times 0.0001 as its pulse ratio.

// Pedal revolutions per flywheel revolution: the crank's 14 teeth to the
// flywheel's 52.
inline constexpr double kCrankToFlywheel = 0.2692307692307692;
// The pulse ratio of a flywheel with one magnet, as tests store it.
inline constexpr double kOneMagnetRatio = 0.2692;

// The number of magnets on the flywheel: 1 for 2692, 6 for 449. A sampling
// variable of 0 or less (never set) means none.
inline std::int32_t MagnetCount(std::int32_t samplingVariable)
{
    if (samplingVariable <= 0)
        return 0;
    return static_cast<std::int32_t>(std::trunc(kCrankToFlywheel / samplingVariable * 10000 + 0.005));
}
