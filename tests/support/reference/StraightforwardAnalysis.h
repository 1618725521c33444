#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "IntervalTable.h"
#include "PulseLog.h"
#include "SeriesPoint.h"

// The analysis of one flywheel log done the plain way: every window summed
// point by point, every "largest mid time not above" found by a scan of the
// whole list, ordered maps for the tables. Slow on purpose; it is the yardstick
// the calculator is timed against and the oracle its results are held to.
struct StraightforwardAnalysis {
    std::vector<SeriesPoint> Flywheel;
    std::vector<SeriesPoint> MovingAverage;
    std::vector<SeriesPoint> Crank;
    std::vector<SeriesPoint> SecondAverage;
    std::vector<SeriesPoint> MovingAverageSecond;
    IntervalTable PerSecond;
    IntervalTable PerFiveSecond;
    std::int32_t LastSecond = 0;
    float TotalWork = 0.0f;
    float PeakPower = 0.0f;
    float MinimumPower = 0.0f;
    float AveragePower = 0.0f;
    float TimeAtPeakPower = 0.0f;
    float PowerDecline = 0.0f;
    float MaxSpeed = 0.0f;
    float TimeAtMaxSpeed = 0.0f;
    float PowerAtMaxSpeed = 0.0f;

    // Nothing for a log the calculator refuses or fails on. Reads the flywheel
    // inertia as the calculator does.
    static std::optional<StraightforwardAnalysis> Analyse(float brakeKg, const FlyWheelLog& log,
                                                          double ratio, std::int32_t duration,
                                                          std::int32_t startType);
};
