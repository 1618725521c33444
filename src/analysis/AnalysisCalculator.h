#pragma once

#include <cstdint>
#include <vector>

#include "Exception.h"
#include "IntervalTable.h"
#include "PulseLog.h"
#include "SeriesPoint.h"

// Turns one stored flywheel pulse log into pedal rate, power and work.
// Each calculator is analysed once; its owner reads the results through the
// getters, which hand out copies. The crank series and the one-second means
// of the moving average are drawn only by charts and read by no result, so
// they are formed from the kept pulse lists when asked for.
class AnalysisCalculator {
public:
    // Raised by the result getters of a calculator whose analysis did not
    // succeed; callers take it as "no result".
    class EAnalysisNotDone : public Exception {
    public:
        EAnalysisNotDone() : Exception("Analysis not done!") {}
    };

    // The per-pulse time line of the last analysis, one entry per sample
    // position. Kept after the analysis so that it can be inspected.
    struct PulseLists {
        std::vector<std::int32_t> Counts; // decoded list L, from its first sample
        std::int32_t Start = 0;           // start count S
        std::int32_t PulsesPerRevolution = 0; // k
        std::vector<double> Time;
        std::vector<double> MidTime;
        std::vector<double> Rate;
        std::vector<double> Power;
        int LastZeroMidTime = -1; // z
        // The last entry is the closing entry of zeros of a log that ran past
        // the bout duration.
        bool HasClosingEntry = false;
    };

    AnalysisCalculator();

    bool Analyse(float brakeKg, const FlyWheelLog& log, double ratio, std::int32_t duration,
                 std::int32_t startType);
    void Reset();

    // Recomputes peak, minimum and mean power, the time of the peak and the
    // decline over the one-second means from `from` to `to` seconds.
    void SetWindow(double from, double to);

    std::vector<SeriesPoint> GetMovingAverageSeries() const;
    std::vector<SeriesPoint> GetMovingAverageSecondSeries() const;
    std::vector<SeriesPoint> GetSecondAverageSeries() const;
    std::vector<SeriesPoint> GetCrankSeries() const;
    std::vector<SeriesPoint> GetFlywheelSeries() const;
    IntervalTable GetPerSecondTable() const;
    IntervalTable GetPerFiveSecondTable() const;
    float GetPeakPower() const;
    float GetMinimumPower() const;
    float GetAveragePower() const;
    double GetPowerDrop() const;
    double GetPowerDropRate() const;
    double GetPowerDropPercent() const;
    float GetTimeAtPeakPower() const;
    float GetPowerDecline() const;
    float GetTotalWork() const;
    // These three answer even when the analysis did not succeed.
    float GetMaxSpeed() const { return MaxSpeed; }
    float GetPowerAtMaxSpeed() const { return PowerAtMaxSpeed; }
    float GetTimeAtMaxSpeed() const { return TimeAtMaxSpeed; }
    std::int32_t GetLastSecond() const { return LastSecond; }

    bool IsDone() const { return AnalysisDone; }
    float GetBrakeKg() const { return BrakeKg; }
    double GetPulseRatio() const { return PulseRatio; }
    std::int32_t GetBoutDuration() const { return BoutDuration; }
    std::int32_t GetBoutStartType() const { return BoutStartType; }
    const PulseLists& GetPulseLists() const { return Pulses; }

private:
    class PulseWindows;

    void ComputeRevolutionSeries(const FlyWheelLog& log, bool markSecondValue);
    void DecodeLog(const FlyWheelLog& log, bool markSecondValue);
    void ComputePulsesPerRevolution();
    void ComputePulseValues();
    void BuildRevolutionSeriesAndWork();
    void BuildFlywheelSeries(const PulseWindows& windows, std::vector<double>& rates,
                             std::vector<double>& powers);
    void BuildMovingAverageSeries(const std::vector<double>& rates,
                                  const std::vector<double>& powers);
    void ComputeTotalWork(const PulseWindows& windows);
    void CheckDone() const;
    void ComputeSecondAverages();

    std::vector<SeriesPoint> MovingAverageSeries;
    std::vector<SeriesPoint> FlywheelSeries;
    std::vector<SeriesPoint> SecondAverageSeries;
    IntervalTable PerSecondTable;
    IntervalTable PerFiveSecondTable;
    std::int32_t LastSecond = 0;
    std::int32_t BoutDuration = 0;
    float BrakeKg = 0.0f;
    float PeakPower = 0.0f;
    float MinimumPower = 0.0f;
    float AveragePower = 0.0f;
    float TotalWork = 0.0f;
    bool AnalysisDone = false;
    double PulseRatio = 0.0;
    float MaxSpeed = 0.0f;
    float TimeAtMaxSpeed = 0.0f;
    float PowerAtMaxSpeed = 0.0f;
    float TimeAtPeakPower = 0.0f;
    float PowerDecline = 0.0f;
    std::int32_t BoutStartType = 0;

    PulseLists Pulses;
    double Inertia = 0.0; // flywheel moment of inertia for this analysis
};
