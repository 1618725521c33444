#pragma once

#include <cstdint>
#include <vector>

#include "IntervalTable.h"
#include "SeriesPoint.h"

// The statistics an analysis draws from its pulse series: sliding one-second
// means, the window results over them, and the per-second and per-five-second
// tables. Results are single precision; the one-second means sum in double
// precision.
class SeriesStatistics {
public:
    struct WindowResults {
        float Peak = 1.0f;
        float Minimum = 10000.0f;
        float Average = 0.0f;
        float Decline = 1.0f;
        bool HasPeak = false; // some power rose above 1 W
        float TimeAtPeak = 0.0f;
    };

    // One mean per point, over the points from it up to one second later.
    static std::vector<SeriesPoint> OneSecondMeans(const std::vector<SeriesPoint>& series);

    // Peak, minimum and mean power and the decline over the means whose time
    // lies within [from, to].
    static WindowResults Window(const std::vector<SeriesPoint>& means, double from, double to);

    // Means per second 1, 2, ... up to the duration, (0, 0) for a second
    // without a real point.
    static IntervalTable PerSecondTable(const std::vector<SeriesPoint>& flywheel,
                                        std::int32_t duration);

    // Means per five seconds 5, 10, ...; a last partial interval stays.
    static IntervalTable PerFiveSecondTable(const std::vector<SeriesPoint>& flywheel);
};
