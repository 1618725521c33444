/*
 * Fills a BoutResultRow from a bout's analysis. MaxSpeedOf takes the brake weight and the three
 * maximum-speed values. Of starts from that row, adds the power values, and divides five of them
 * by one counted weight.
 */
#include "BoutResultRow.h"

#include "BoutAnalysis.h"
#include "ShownWeights.h"

BoutResultRow BoutResultRow::MaxSpeedOf(const BoutAnalysis& analysis)
{
    BoutResultRow row;
    row.values[BrakeWeight] = analysis.GetBout()->GetBrakeWeight();
    row.values[MaxSpeed] = analysis.GetMaxSpeed();
    row.values[PowerAtMaxSpeed] = analysis.GetPowerAtMaxSpeed();
    // The analysis time is scaled by 1000 to milliseconds, so 0.25 becomes 250.
    row.values[TimeAtMaxSpeed] = static_cast<double>(analysis.GetTimeAtMaxSpeed()) * 1000;
    return row;
}

BoutResultRow BoutResultRow::Of(const BoutAnalysis& analysis, double weight)
{
    BoutResultRow row = MaxSpeedOf(analysis);
    auto& v = row.values;
    // Every per-weight value divides by this same counted weight; a peak power of 800 with a
    // counted weight of 80 gives 10.
    const double perWeight = CountedWeight(weight);
    v[PeakPower] = analysis.GetPeakPower();
    v[PeakPowerPerWeight] = v[PeakPower] / perWeight;
    v[TimeAtPeakPower] = static_cast<double>(analysis.GetTimeAtPeakPower()) * 1000;
    v[AveragePower] = analysis.GetAveragePower();
    v[AveragePowerPerWeight] = v[AveragePower] / perWeight;
    v[MinimumPower] = analysis.GetMinimumPower();
    v[MinimumPowerPerWeight] = v[MinimumPower] / perWeight;
    v[PowerDrop] = analysis.GetPowerDrop();
    v[PowerDropPerWeight] = v[PowerDrop] / perWeight;
    v[PowerDropRate] = analysis.GetPowerDropRate();
    v[PowerDropRatePerWeight] = v[PowerDropRate] / perWeight;
    v[PowerDropPercent] = analysis.GetPowerDropPercent();
    v[PowerDecline] = analysis.GetPowerDecline();
    v[TotalWork] = analysis.GetTotalWork();
    return row;
}
