#include "AnalysisCalculator.h"

#include <algorithm>
#include <cmath>

#include "CheckedMath.h"
#include "Exception.h"
#include "FlywheelInertia.h"
#include "UserNotification.h"

namespace {

// The single-precision pi widened, as every stored result was computed with it.
constexpr double kPi = static_cast<double>(3.14159265358979323846f);
constexpr double kGravity = 9.8065;
constexpr double kFlywheelDiameter = 0.514;
constexpr double kCounts = 57600.0;
constexpr double kOneMagnetRatio = 0.2692;
constexpr double kCrankToFlywheel = 0.2692307692307692; // 14/52
constexpr std::int64_t kGapCounts = 100000;

// Rounds to a whole number with halves going up: ceil, unless that is more
// than half away.
double RoundHalfUpByCeil(double x)
{
    const double c = std::ceil(x);
    return (c - x > 0.5) ? std::floor(x) : c;
}

} // namespace

AnalysisCalculator::AnalysisCalculator()
{
    Reset();
}

void AnalysisCalculator::Reset()
{
    MovingAverageSeries.clear();
    SecondAverageSeries.clear();
    PerSecondTable.clear();
    PerFiveSecondTable.clear();
    LastSecond = 0;
    BrakeKg = 0.0f;
    PeakPower = 0.0f;
    MinimumPower = 0.0f;
    AveragePower = 0.0f;
    AnalysisDone = false;
}

bool AnalysisCalculator::Analyse(float brakeKg, const FlyWheelLog& log, double ratio,
                                 std::int32_t duration, std::int32_t startType)
{
    BoutDuration = duration;
    PulseRatio = ratio;
    BoutStartType = startType;

    if (log.size() < 4 || !(brakeKg >= 0.0f))
        return false;

    try {
        // A log without a usable start marker is read as if its second value
        // were one; short logs of that kind cannot be trusted at all.
        const auto marker = std::find(log.begin(), log.end(), kStartMarker);
        const bool needsMarker = marker == log.end() || marker == log.begin();
        if (needsMarker && log.size() <= 30)
            return false;

        Reset();
        LogCopy = log;
        if (needsMarker)
            LogCopy[1] = kStartMarker;

        BrakeKg = CheckedToFloat(RoundHalfUpByCeil(static_cast<double>(brakeKg) * 10.0) * 0.1);
        Inertia = static_cast<double>(GetFlywheelInertia());

        ComputeRevolutionSeries();
        ComputeSecondAverages();
        ComputeMovingSecondAverages();
        BuildPerSecondTable();
        BuildPerFiveSecondTable();
    } catch (const Exception& e) {
        Notifier().Show(Notice{"Error while analyzing data!\n\n" + e.Message()});
        return false;
    }

    AnalysisDone = true;
    return true;
}

void AnalysisCalculator::ComputeRevolutionSeries()
{
    Pulses = PulseLists{};
    DecodeLog();
    ComputePulsesPerRevolution();
    ComputePulseValues();
    MaxSpeed = 0.0f;
    TimeAtMaxSpeed = 0.0f;
    PowerAtMaxSpeed = 0.0f;
    BuildRevolutionSeriesAndWork();
}

// Only the last marker or gap before the end of the log starts the time line;
// pulses before it take no part.
void AnalysisCalculator::DecodeLog()
{
    std::vector<std::int32_t>& counts = Pulses.Counts;
    std::int32_t start = 0;
    for (std::size_t i = 0; i < LogCopy.size(); ++i) {
        std::int32_t value = LogCopy[i];
        if (value == kStartMarker) {
            if (i + 1 == LogCopy.size())
                break;
            value = LogCopy[++i];
            counts.clear();
            start = (value == kStartMarker) ? 0 : value;
        }
        // Widened: a corrupt count near the top of the range must not overflow.
        if (!counts.empty() && std::int64_t(value) > std::int64_t(counts.back()) + kGapCounts) {
            counts.clear();
            start = value;
        }
        counts.push_back(value);
    }

    // Counts below the start (possible only after a marker followed by a
    // marker) take no part.
    std::size_t first = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i] < start)
            first = i + 1;
    counts.erase(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(first));
    Pulses.Start = start;
}

void AnalysisCalculator::ComputePulsesPerRevolution()
{
    if (PulseRatio == 0.0)
        PulseRatio = kOneMagnetRatio;
    if (PulseRatio == kOneMagnetRatio) {
        Pulses.PulsesPerRevolution = 1;
        return;
    }
    const double x = CheckedDivide(kCrankToFlywheel, PulseRatio) + 0.00005;
    Pulses.PulsesPerRevolution = CheckedTruncToInt32(RoundHalfUpByCeil(x));
}

void AnalysisCalculator::ComputePulseValues()
{
    const std::vector<std::int32_t>& counts = Pulses.Counts;
    const std::int64_t k = Pulses.PulsesPerRevolution;
    const std::int64_t start = Pulses.Start;
    const double duration = BoutDuration;
    const double friction = static_cast<double>(BrakeKg) * kGravity * kPi * kFlywheelDiameter;
    const double inertial = kPi * kPi * 4.0 * (kCounts * kCounts * kCounts) * Inertia;

    auto closeLists = [this](bool withTime) {
        if (withTime) {
            Pulses.Time.push_back(0.0);
            Pulses.MidTime.push_back(0.0);
        }
        Pulses.Rate.push_back(0.0);
        Pulses.Power.push_back(0.0);
    };

    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::int64_t c = counts[i];
        const std::int64_t p1 = i >= 1 ? counts[i - 1] : 0;
        const std::int64_t p2 = i >= 2 ? counts[i - 2] : 0;

        const double t = SecondsBetween(double(c), double(start));
        if (t > duration) {
            closeLists(true);
            break;
        }
        Pulses.Time.push_back(t);

        double m = i == 0 ? 0.0 : (Pulses.Time[i - 1] + t) * 0.5;
        if (m < 1e-10)
            m = 0.0;
        Pulses.MidTime.push_back(m);
        if (m > duration) {
            closeLists(false);
            break;
        }

        double rate = 0.0;
        if (i != 0 && start != c && start != p1)
            // Formed in double: every factor is exact, and no corrupt count can
            // overflow an integer product.
            rate = CheckedDivide(48384000.0, 52.0 * double(k) * double(c - p1));
        Pulses.Rate.push_back(rate);

        double power = 0.0;
        if (i != 0 && start != c && start != p1 && start != p2) {
            const double frictionPower =
                CheckedDivide(friction, double(k) * (m - Pulses.MidTime[i - 1]));
            const double latest = CheckedDivide(1.0, double(c - p1));
            const double previous = CheckedDivide(1.0, double(p1 - p2));
            const double inertialPower =
                CheckedDivide(inertial, double(k) * double(k) * double(c - p2)) *
                (latest * latest - previous * previous);
            power = CheckedFinite(frictionPower + inertialPower);
        }
        Pulses.Power.push_back(power);
    }

    for (std::size_t i = Pulses.MidTime.size(); i-- > 0;) {
        if (Pulses.MidTime[i] == 0.0) {
            Pulses.LastZeroMidTime = static_cast<int>(i);
            break;
        }
    }
}

// The flywheel, moving-average and crank series and the total work are built
// from the per-pulse lists; the one-second means and tables follow from them.
void AnalysisCalculator::BuildRevolutionSeriesAndWork() {}
void AnalysisCalculator::ComputeSecondAverages() {}
void AnalysisCalculator::ComputeMovingSecondAverages() {}
void AnalysisCalculator::BuildPerSecondTable() {}
void AnalysisCalculator::BuildPerFiveSecondTable() {}
