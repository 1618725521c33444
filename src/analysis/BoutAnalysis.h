#pragma once

#include <vector>

#include "AnalysisCalculator.h"
#include "CQelBout.h"

// The analysis of one bout of a stored test, made once when it is built.
// Every result but the three maximum-speed values raises
// AnalysisCalculator::EAnalysisNotDone when the bout could not be analysed.
class BoutAnalysis {
public:
    // The bout must belong to a test (EMissingReference otherwise) and must
    // outlive the analysis.
    explicit BoutAnalysis(const CQelBout* bout);

    bool IsDone() const { return Calculator.IsDone(); }
    const CQelBout* GetBout() const { return Bout; }

    std::vector<SeriesPoint> GetMovingAverageSeries() const { return Calculator.GetMovingAverageSeries(); }
    std::vector<SeriesPoint> GetMovingAverageSecondSeries() const { return Calculator.GetMovingAverageSecondSeries(); }
    std::vector<SeriesPoint> GetSecondAverageSeries() const { return Calculator.GetSecondAverageSeries(); }
    std::vector<SeriesPoint> GetCrankSeries() const { return Calculator.GetCrankSeries(); }
    std::vector<SeriesPoint> GetFlywheelSeries() const { return Calculator.GetFlywheelSeries(); }
    IntervalTable GetPerSecondTable() const { return Calculator.GetPerSecondTable(); }
    IntervalTable GetPerFiveSecondTable() const { return Calculator.GetPerFiveSecondTable(); }
    float GetPeakPower() const { return Calculator.GetPeakPower(); }
    float GetMinimumPower() const { return Calculator.GetMinimumPower(); }
    float GetAveragePower() const { return Calculator.GetAveragePower(); }
    double GetPowerDrop() const { return Calculator.GetPowerDrop(); }
    double GetPowerDropRate() const { return Calculator.GetPowerDropRate(); }
    double GetPowerDropPercent() const { return Calculator.GetPowerDropPercent(); }
    float GetTimeAtPeakPower() const { return Calculator.GetTimeAtPeakPower(); }
    float GetPowerDecline() const { return Calculator.GetPowerDecline(); }
    float GetTotalWork() const { return Calculator.GetTotalWork(); }
    float GetMaxSpeed() const { return Calculator.GetMaxSpeed(); }
    float GetPowerAtMaxSpeed() const { return Calculator.GetPowerAtMaxSpeed(); }
    float GetTimeAtMaxSpeed() const { return Calculator.GetTimeAtMaxSpeed(); }

private:
    AnalysisCalculator Calculator;
    const CQelBout* Bout;
};
