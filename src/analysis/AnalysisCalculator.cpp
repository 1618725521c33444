#include "AnalysisCalculator.h"

#include <algorithm>
#include <cmath>

#include "CheckedMath.h"
#include "Exception.h"
#include "FlywheelInertia.h"
#include "MidTimeIndex.h"
#include "SamplingVariable.h"
#include "SeriesStatistics.h"
#include "UserNotification.h"

namespace {

// The single-precision pi widened, as every stored result was computed with it.
constexpr double kPi = static_cast<double>(3.14159265358979323846f);
constexpr double kGravity = 9.8065;
constexpr double kFlywheelDiameter = 0.514;
constexpr double kCounts = kCountsPerSecond;
constexpr std::int64_t kGapCounts = 100000;

// Rounds to a whole number with halves going up: ceil, unless that is more
// than half away.
double RoundHalfUpByCeil(double x)
{
    const double c = std::ceil(x);
    return (c - x > 0.5) ? std::floor(x) : c;
}

SeriesPoint MakePoint(double time, double rate, double power)
{
    return {CheckedToFloat(time), CheckedToFloat(rate), CheckedToFloat(power)};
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
        FlyWheelLog marked = log;
        if (needsMarker)
            marked[1] = kStartMarker;

        BrakeKg = CheckedToFloat(RoundHalfUpByCeil(static_cast<double>(brakeKg) * 10.0) * 0.1);
        Inertia = static_cast<double>(GetFlywheelInertia());

        ComputeRevolutionSeries(marked);
        ComputeSecondAverages();
        MovingAverageSecondSeries = SeriesStatistics::OneSecondMeans(MovingAverageSeries);
        PerSecondTable = SeriesStatistics::PerSecondTable(FlywheelSeries, BoutDuration);
        LastSecond = PerSecondTable.empty() ? 0 : PerSecondTable.rbegin()->first;
        PerFiveSecondTable = SeriesStatistics::PerFiveSecondTable(FlywheelSeries);
    } catch (const Exception& e) {
        Notifier().Show(Notice{"Error while analyzing data!\n\n" + e.Message()});
        return false;
    }

    AnalysisDone = true;
    return true;
}

void AnalysisCalculator::ComputeRevolutionSeries(const FlyWheelLog& log)
{
    Pulses = PulseLists{};
    DecodeLog(log);
    ComputePulsesPerRevolution();
    ComputePulseValues();
    MaxSpeed = 0.0f;
    TimeAtMaxSpeed = 0.0f;
    PowerAtMaxSpeed = 0.0f;
    BuildRevolutionSeriesAndWork();
}

// Only the last marker or gap before the end of the log starts the time line;
// pulses before it take no part.
void AnalysisCalculator::DecodeLog(const FlyWheelLog& log)
{
    std::vector<std::int32_t>& counts = Pulses.Counts;
    std::int32_t start = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        std::int32_t value = log[i];
        if (value == kStartMarker) {
            if (i + 1 == log.size())
                break;
            value = log[++i];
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
        Pulses.HasClosingEntry = withTime;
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

void AnalysisCalculator::BuildRevolutionSeriesAndWork()
{
    std::vector<double> flywheelRates;
    std::vector<double> flywheelPowers;
    BuildFlywheelSeries(flywheelRates, flywheelPowers);
    BuildMovingAverageSeries(flywheelRates, flywheelPowers);
    BuildCrankSeries();
    ComputeTotalWork();

    // Preliminary results; the default window replaces them when there is one.
    PeakPower = 0.0f;
    MinimumPower = 10000.0f;
    PowerDecline = MovingAverageSeries.empty() ? 0.0f : 0.0f - MovingAverageSeries.back().Power;
}

// Means of the per-pulse rates and powers over positions first..last, given
// only when the window lies inside the lists, starts and ends on real mid
// times and is flanked by real pedal rates at first - 1 and at `after`. The
// end matters with an odd number of magnets, whose window reaches one past
// `after`: there it could take in the closing entry of zeros.
bool AnalysisCalculator::PulseWindowMeans(std::size_t first, std::size_t last, std::size_t after,
                                          double& rate, double& power) const
{
    const std::vector<double>& m = Pulses.MidTime;
    const std::vector<double>& r = Pulses.Rate;
    if (first < 1 || first > last || last >= m.size() || after >= m.size() || m[first] == 0.0 ||
        m[last] == 0.0 || r[first - 1] == 0.0 || r[after] == 0.0)
        return false;
    double rateSum = 0.0;
    double powerSum = 0.0;
    for (std::size_t i = first; i <= last; ++i) {
        rateSum += r[i];
        powerSum += Pulses.Power[i];
    }
    const double n = static_cast<double>(last - first + 1);
    rate = CheckedFinite(rateSum / n);
    power = CheckedFinite(powerSum / n);
    return true;
}

// One point per pulse, averaged over one flywheel revolution when the
// flywheel carries several magnets, so that uneven magnet spacing cancels.
void AnalysisCalculator::BuildFlywheelSeries(std::vector<double>& rates,
                                             std::vector<double>& powers)
{
    const std::vector<double>& m = Pulses.MidTime;
    const std::size_t n = m.size();
    const std::int64_t k = Pulses.PulsesPerRevolution;
    rates.assign(n, 0.0);
    powers.assign(n, 0.0);

    for (std::size_t j = 0; j < n; ++j) {
        double rate = 0.0;
        double power = 0.0;
        if (k == 1) {
            if (j < 2)
                continue;
            rate = Pulses.Rate[j];
            power = Pulses.Power[j];
        } else {
            const std::int64_t h = k / 2;
            const std::int64_t first = std::int64_t(j) - h + 1;
            if (first < 1 || !PulseWindowMeans(std::size_t(first), std::size_t(first + k - 1),
                                               j + std::size_t(h), rate, power))
                continue;
        }
        FlywheelSeries.push_back(MakePoint(m[j], rate, power));
        rates[j] = rate;
        powers[j] = power;
    }
}

// A centred one-second moving average over the flywheel series' values.
void AnalysisCalculator::BuildMovingAverageSeries(const std::vector<double>& rates,
                                                  const std::vector<double>& powers)
{
    const std::vector<double>& m = Pulses.MidTime;
    const double duration = BoutDuration;
    // The closing entry of zeros is no time of the bout: were it found as the
    // largest mid time not above a bound, the window would come out empty.
    const MidTimeIndex index(m, Pulses.HasClosingEntry ? m.size() - 1 : m.size());

    for (std::size_t j = 0; j < m.size(); ++j) {
        if (!(m[j] >= 0.5 && m[j] <= duration - 0.5))
            continue;
        const std::size_t lo = index.LargestNotAbove(m[j] - 0.5) + 1;
        const std::size_t hi = index.LargestNotAbove(m[j] + 0.5);

        double timeSum = 0.0, rateSum = 0.0, powerSum = 0.0;
        int timeCount = 0, rateCount = 0, powerCount = 0;
        for (std::size_t i = lo; i <= hi; ++i) {
            if (i > lo && m[i] != 0.0) {
                timeSum += m[i];
                ++timeCount;
            }
            if (rates[i] != 0.0) {
                rateSum += rates[i];
                ++rateCount;
            }
            if (powers[i] != 0.0) {
                powerSum += powers[i];
                ++powerCount;
            }
        }
        // A window with nothing to average (the flywheel nearly stopped)
        // has no point; the rest of the bout is still worth analysing.
        if (timeCount == 0 || rateCount == 0 || powerCount == 0)
            continue;
        MovingAverageSeries.push_back(
            MakePoint(timeSum / timeCount, rateSum / rateCount, powerSum / powerCount));
    }
}

// Averages over four flywheel revolutions, about one pedal revolution.
void AnalysisCalculator::BuildCrankSeries()
{
    const std::int64_t k = Pulses.PulsesPerRevolution;
    for (std::size_t j = 0; j < Pulses.MidTime.size(); ++j) {
        const std::int64_t first = std::int64_t(j) - 2 * k + 1;
        double rate = 0.0;
        double power = 0.0;
        if (first >= 1 && PulseWindowMeans(std::size_t(first), j + std::size_t(2 * k),
                                           j + std::size_t(2 * k), rate, power))
            CrankSeries.push_back(MakePoint(Pulses.MidTime[j], rate, power));
    }
}

// Friction work of every flywheel revolution within the duration plus the
// change of the flywheel's kinetic energy from the start to the end rate.
void AnalysisCalculator::ComputeTotalWork()
{
    const int z = Pulses.LastZeroMidTime;
    const double n = z >= 10 ? double(z) : double(Pulses.MidTime.size());
    const double k = Pulses.PulsesPerRevolution;
    const double friction =
        CheckedDivide(n - 1.0, k) * 14.0 * (1.0 / 52.0) * 6.0 * kGravity * double(BrakeKg);

    const double startRate = CrankSeries.empty() ? 0.0 : double(CrankSeries.front().Rpm);
    const double endRate = CrankSeries.empty() ? 0.0 : double(CrankSeries.back().Rpm);
    // A bout that starts with the basket down starts from a standing flywheel.
    const double startShare = BoutStartType == 3 ? 0.0 : 1.0;
    const double kinetic = kPi * kPi * Inertia * (1.0 / 1800.0) * 52.0 * 52.0 * (1.0 / 14.0) *
                           (1.0 / 14.0) *
                           (endRate * endRate - startShare * startRate * startRate);

    TotalWork = CheckedToFloat(CheckedFinite(friction + kinetic));
}

void AnalysisCalculator::ComputeSecondAverages()
{
    if (FlywheelSeries.empty())
        return;
    for (const SeriesPoint& p : FlywheelSeries) {
        if (p.Time > 0.0f && p.Rpm > MaxSpeed) {
            MaxSpeed = p.Rpm;
            TimeAtMaxSpeed = p.Time;
            PowerAtMaxSpeed = p.Power;
        }
    }

    SecondAverageSeries = SeriesStatistics::OneSecondMeans(FlywheelSeries);
    // The first half second of means never enters the default results.
    if (!SecondAverageSeries.empty())
        SetWindow(1.0, SecondAverageSeries.back().Time);
}

void AnalysisCalculator::SetWindow(double from, double to)
{
    if (!(from < to))
        return;
    const SeriesStatistics::WindowResults r = SeriesStatistics::Window(SecondAverageSeries, from, to);
    PeakPower = r.Peak;
    MinimumPower = r.Minimum;
    AveragePower = r.Average;
    PowerDecline = r.Decline;
    // Without a power above 1 W the time of the previous peak stays.
    if (r.HasPeak)
        TimeAtPeakPower = r.TimeAtPeak;
}

void AnalysisCalculator::CheckDone() const
{
    if (!AnalysisDone)
        throw EAnalysisNotDone();
}

std::vector<SeriesPoint> AnalysisCalculator::GetMovingAverageSeries() const
{
    CheckDone();
    return MovingAverageSeries;
}

std::vector<SeriesPoint> AnalysisCalculator::GetMovingAverageSecondSeries() const
{
    CheckDone();
    return MovingAverageSecondSeries;
}

std::vector<SeriesPoint> AnalysisCalculator::GetSecondAverageSeries() const
{
    CheckDone();
    return SecondAverageSeries;
}

std::vector<SeriesPoint> AnalysisCalculator::GetCrankSeries() const
{
    CheckDone();
    return CrankSeries;
}

std::vector<SeriesPoint> AnalysisCalculator::GetFlywheelSeries() const
{
    CheckDone();
    return FlywheelSeries;
}

IntervalTable AnalysisCalculator::GetPerSecondTable() const
{
    CheckDone();
    return PerSecondTable;
}

IntervalTable AnalysisCalculator::GetPerFiveSecondTable() const
{
    CheckDone();
    return PerFiveSecondTable;
}

float AnalysisCalculator::GetPeakPower() const
{
    CheckDone();
    return PeakPower;
}

float AnalysisCalculator::GetMinimumPower() const
{
    CheckDone();
    return MinimumPower;
}

float AnalysisCalculator::GetAveragePower() const
{
    CheckDone();
    return AveragePower;
}

double AnalysisCalculator::GetPowerDrop() const
{
    CheckDone();
    return double(PeakPower) - double(MinimumPower);
}

// A bout without a single whole second has no rate of decline to report.
double AnalysisCalculator::GetPowerDropRate() const
{
    const double drop = GetPowerDrop();
    return LastSecond == 0 ? 0.0 : drop / double(LastSecond);
}

double AnalysisCalculator::GetPowerDropPercent() const
{
    const double drop = GetPowerDrop();
    return PeakPower == 0.0f ? 0.0 : drop / double(PeakPower) * 100.0;
}

float AnalysisCalculator::GetTimeAtPeakPower() const
{
    CheckDone();
    return TimeAtPeakPower;
}

float AnalysisCalculator::GetPowerDecline() const
{
    CheckDone();
    return PowerDecline;
}

float AnalysisCalculator::GetTotalWork() const
{
    CheckDone();
    return TotalWork;
}
