#pragma once

#include <array>
#include <cstddef>

class BoutAnalysis;

// The results of one bout in the order of the bout results grid and of the
// bout export line; times in milliseconds, the values per weight divided by
// the counted weight the caller gives (kilograms or pounds).
struct BoutResultRow {
    enum Value {
        BrakeWeight,
        PeakPower,
        PeakPowerPerWeight,
        TimeAtPeakPower,
        AveragePower,
        AveragePowerPerWeight,
        MinimumPower,
        MinimumPowerPerWeight,
        PowerDrop,
        PowerDropPerWeight,
        PowerDropRate,
        PowerDropRatePerWeight,
        PowerDropPercent,
        MaxSpeed,
        PowerAtMaxSpeed,
        TimeAtMaxSpeed,
        PowerDecline,
        TotalWork,
        kValues
    };

    std::array<double, kValues> values{};

    double operator[](Value value) const { return values[value]; }

    // Raises AnalysisCalculator::EAnalysisNotDone for a bout that could not
    // be analysed.
    static BoutResultRow Of(const BoutAnalysis& analysis, double weight);
    // The brake weight and the maximum-speed values alone, which every bout
    // has; the rest stay 0.
    static BoutResultRow MaxSpeedOf(const BoutAnalysis& analysis);
};
