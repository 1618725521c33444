#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "AnalysisCalculator.h"
#include "BoutAnalysis.h"
#include "CQelPerson.h"
#include "CQelTest.h"

// The analysis of one stored test: the test's own flywheel log when it has
// one to analyse (a test of the older generation), one bout analysis per bout,
// and the indices that compare the bouts. Everything is analysed when it is
// built; only the whole-test window can be moved afterwards.
class Analysis {
public:
    // The test must outlive the analysis and keep its bouts unchanged.
    explicit Analysis(const CQelTest* test);

    // Whether the test's own log was analysed successfully.
    bool IsDone() const { return Calculator.IsDone(); }
    CQelPerson* GetPerson() const { return Test->GetPerson(); }
    const CQelTest* GetTest() const { return Test; }
    // Raises EListError for an index outside the test's bouts.
    const BoutAnalysis& GetBoutAnalysis(std::size_t index) const;

    // The whole test's results raise AnalysisCalculator::EAnalysisNotDone
    // when its own log was not analysed; the maximum-speed values are then 0.
    std::vector<SeriesPoint> GetMovingAverageSeries() const { return Calculator.GetMovingAverageSeries(); }
    std::vector<SeriesPoint> GetSecondAverageSeries() const { return Calculator.GetSecondAverageSeries(); }
    IntervalTable GetPerSecondTable() const { return Calculator.GetPerSecondTable(); }
    IntervalTable GetPerFiveSecondTable() const { return Calculator.GetPerFiveSecondTable(); }
    float GetPeakPower() const { return Calculator.GetPeakPower(); }
    float GetMinimumPower() const { return Calculator.GetMinimumPower(); }
    float GetAveragePower() const { return Calculator.GetAveragePower(); }
    double GetPowerDrop() const { return Calculator.GetPowerDrop(); }
    double GetPowerDropRate() const { return Calculator.GetPowerDropRate(); }
    double GetPowerDropPercent() const { return Calculator.GetPowerDropPercent(); }
    void SetWindow(double from, double to) { Calculator.SetWindow(from, to); }
    float GetTimeAtPeakPower() const { return Calculator.GetTimeAtPeakPower(); }
    float GetPowerDecline() const { return Calculator.GetPowerDecline(); }
    float GetMaxSpeed() const { return IsDone() ? Calculator.GetMaxSpeed() : 0.0f; }
    float GetPowerAtMaxSpeed() const { return IsDone() ? Calculator.GetPowerAtMaxSpeed() : 0.0f; }
    float GetTimeAtMaxSpeed() const { return IsDone() ? Calculator.GetTimeAtMaxSpeed() : 0.0f; }

    // Across the bouts, in per cent; 0 when a bout was not analysed.
    float GetWorkDecrement() const;
    float GetPeakPowerDecrement() const;
    float GetWorkFatigueIndex() const;
    float GetPeakPowerFatigueIndex() const;
    float GetFirstBoutFatigueIndex() const;

private:
    // One value per bout, or nothing when there are no bouts or one of them
    // was not analysed.
    std::vector<float> BoutValues(float (BoutAnalysis::*value)() const) const;

    AnalysisCalculator Calculator;
    const CQelTest* Test;
    std::deque<BoutAnalysis> BoutAnalyses; // never moves an element
};
