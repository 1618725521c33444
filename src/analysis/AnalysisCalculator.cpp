#include "AnalysisCalculator.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

// Windows over the per-pulse rates and powers. Running sums make each mean
// cost one step, whatever the window's width.
class AnalysisCalculator::PulseWindows {
public:
    explicit PulseWindows(const PulseLists& pulses)
        : Pulses(pulses), Sums(pulses.Rate.size() + 1)
    {
        for (std::size_t i = 0; i < pulses.Rate.size(); ++i)
            Sums[i + 1] = {Sums[i].Rate + pulses.Rate[i], Sums[i].Power + pulses.Power[i]};
    }

    // The means over positions first..last, given only when the window lies
    // inside the lists, starts and ends on real mid times and is flanked by
    // real pedal rates at first - 1 and at `after`. The end matters with an
    // odd number of magnets, whose window reaches one past `after`: there it
    // could take in the closing entry of zeros.
    bool Means(std::int64_t first, std::int64_t last, std::int64_t after, double& rate,
               double& power) const
    {
        const std::vector<double>& m = Pulses.MidTime;
        const std::vector<double>& r = Pulses.Rate;
        const std::int64_t n = static_cast<std::int64_t>(m.size());
        if (first < 1 || first > last || last >= n || after >= n || m[first] == 0.0 ||
            m[last] == 0.0 || r[first - 1] == 0.0 || r[after] == 0.0)
            return false;
        const double count = static_cast<double>(last - first + 1);
        rate = CheckedFinite((Sums[last + 1].Rate - Sums[first].Rate) / count);
        power = CheckedFinite((Sums[last + 1].Power - Sums[first].Power) / count);
        return true;
    }

    // The crank series' window at position j: four flywheel revolutions,
    // about one pedal revolution.
    bool CrankMeans(std::size_t j, double& rate, double& power) const
    {
        const std::int64_t k = Pulses.PulsesPerRevolution;
        const std::int64_t last = std::int64_t(j) + 2 * k;
        return Means(std::int64_t(j) - 2 * k + 1, last, last, rate, power);
    }

private:
    struct Entry {
        double Rate = 0.0;
        double Power = 0.0;
    };
    const PulseLists& Pulses;
    std::vector<Entry> Sums;
};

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
        BrakeKg = CheckedToFloat(RoundHalfUpByCeil(static_cast<double>(brakeKg) * 10.0) * 0.1);
        Inertia = static_cast<double>(GetFlywheelInertia());

        ComputeRevolutionSeries(log, needsMarker);
        ComputeSecondAverages();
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

void AnalysisCalculator::ComputeRevolutionSeries(const FlyWheelLog& log, bool markSecondValue)
{
    Pulses = PulseLists{};
    DecodeLog(log, markSecondValue);
    ComputePulsesPerRevolution();
    ComputePulseValues();
    MaxSpeed = 0.0f;
    TimeAtMaxSpeed = 0.0f;
    PowerAtMaxSpeed = 0.0f;
    BuildRevolutionSeriesAndWork();
}

// Only the last marker or gap before the end of the log starts the time line;
// pulses before it take no part. A log without a usable marker is read with
// a marker in place of its second value.
void AnalysisCalculator::DecodeLog(const FlyWheelLog& log, bool markSecondValue)
{
    const auto valueAt = [&log, markSecondValue](std::size_t i) {
        return markSecondValue && i == 1 ? kStartMarker : log[i];
    };
    std::vector<std::int32_t>& counts = Pulses.Counts;
    counts.reserve(log.size());
    std::int32_t start = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        std::int32_t value = valueAt(i);
        if (value == kStartMarker) {
            if (i + 1 == log.size())
                break;
            value = valueAt(++i);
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

    // One more for the closing entry of a log that ran past the duration.
    for (std::vector<double>* list : {&Pulses.Time, &Pulses.MidTime, &Pulses.Rate, &Pulses.Power})
        list->reserve(counts.size() + 1);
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

        const bool rated = i != 0 && start != c && start != p1;
        double rate = 0.0;
        // Formed in double: every factor is exact, and no corrupt count can
        // overflow an integer product. Only a zero divisor needs the checked
        // division, which raises the error the user is shown.
        const double rateDivisor = 52.0 * double(k) * double(c - p1);
        if (rated)
            rate = rateDivisor != 0.0 ? 48384000.0 / rateDivisor
                                      : CheckedDivide(48384000.0, rateDivisor);
        Pulses.Rate.push_back(rate);

        double power = 0.0;
        if (rated && start != p2) {
            const double frictionDivisor = double(k) * (m - Pulses.MidTime[i - 1]);
            const double inertialDivisor = double(k) * double(k) * double(c - p2);
            // c differs from p1 here, or the rate would have raised.
            const double latest = 1.0 / double(c - p1);
            if (frictionDivisor != 0.0 && inertialDivisor != 0.0 && p1 != p2) {
                const double previous = 1.0 / double(p1 - p2);
                power = friction / frictionDivisor +
                        inertial / inertialDivisor * (latest * latest - previous * previous);
            } else {
                // In this order, so that the first zero divisor names the error.
                const double frictionPower = CheckedDivide(friction, frictionDivisor);
                const double previous = CheckedDivide(1.0, double(p1 - p2));
                const double inertialPower = CheckedDivide(inertial, inertialDivisor) *
                                             (latest * latest - previous * previous);
                power = frictionPower + inertialPower;
            }
            power = CheckedFinite(power);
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
    const PulseWindows windows(Pulses);
    std::vector<double> flywheelRates;
    std::vector<double> flywheelPowers;
    BuildFlywheelSeries(windows, flywheelRates, flywheelPowers);
    BuildMovingAverageSeries(flywheelRates, flywheelPowers);
    ComputeTotalWork(windows);

    // Preliminary results; the default window replaces them when there is one.
    PeakPower = 0.0f;
    MinimumPower = 10000.0f;
    PowerDecline = MovingAverageSeries.empty() ? 0.0f : 0.0f - MovingAverageSeries.back().Power;
}

// One point per pulse, averaged over one flywheel revolution when the
// flywheel carries several magnets, so that uneven magnet spacing cancels.
void AnalysisCalculator::BuildFlywheelSeries(const PulseWindows& windows,
                                             std::vector<double>& rates, std::vector<double>& powers)
{
    const std::vector<double>& m = Pulses.MidTime;
    const std::size_t n = m.size();
    const std::int64_t k = Pulses.PulsesPerRevolution;
    rates.assign(n, 0.0);
    powers.assign(n, 0.0);
    FlywheelSeries.reserve(n);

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
            if (!windows.Means(first, first + k - 1, std::int64_t(j) + h, rate, power))
                continue;
        }
        FlywheelSeries.push_back(MakePoint(m[j], rate, power));
        rates[j] = rate;
        powers[j] = power;
    }
}

namespace {

// Running sums of the values the moving average takes in, with counts of the
// non-zero ones: the sum over any stretch of positions is the difference of
// two entries, so each window costs one step, not a second's worth of pulses.
class MovingAverageSums {
public:
    MovingAverageSums(const std::vector<double>& times, const std::vector<double>& rates,
                      const std::vector<double>& powers)
        : Sums(times.size() + 1)
    {
        for (std::size_t i = 0; i < times.size(); ++i)
            Sums[i + 1] = Sums[i].Plus(times[i], rates[i], powers[i]);
    }

    // The means over first..last of the non-zero rates and powers, and of
    // the non-zero times from first + 1 on; nothing when one of them has no
    // value at all.
    std::optional<SeriesPoint> Means(std::size_t first, std::size_t last) const
    {
        if (last < first + 1)
            return std::nullopt;
        const Entry& from = Sums[first];
        const Entry& timeFrom = Sums[first + 1];
        const Entry& to = Sums[last + 1];
        const std::int64_t times = to.Times - timeFrom.Times;
        const std::int64_t rates = to.Rates - from.Rates;
        const std::int64_t powers = to.Powers - from.Powers;
        if (times == 0 || rates == 0 || powers == 0)
            return std::nullopt;
        return MakePoint((to.Time - timeFrom.Time) / double(times),
                         (to.Rate - from.Rate) / double(rates),
                         (to.Power - from.Power) / double(powers));
    }

private:
    struct Entry {
        double Time = 0.0;
        double Rate = 0.0;
        double Power = 0.0;
        std::int64_t Times = 0;
        std::int64_t Rates = 0;
        std::int64_t Powers = 0;

        Entry Plus(double time, double rate, double power) const
        {
            return {Time + time,           Rate + rate,           Power + power,
                    Times + (time != 0.0), Rates + (rate != 0.0), Powers + (power != 0.0)};
        }
    };

    std::vector<Entry> Sums;
};

} // namespace

// A centred one-second moving average over the flywheel series' values.
void AnalysisCalculator::BuildMovingAverageSeries(const std::vector<double>& rates,
                                                  const std::vector<double>& powers)
{
    const std::vector<double>& m = Pulses.MidTime;
    const double duration = BoutDuration;
    // The closing entry of zeros is no time of the bout: were it found as the
    // largest mid time not above a bound, the window would come out empty.
    const MidTimeIndex index(m, Pulses.HasClosingEntry ? m.size() - 1 : m.size());
    const MovingAverageSums sums(m, rates, powers);
    MovingAverageSeries.reserve(m.size());

    // The bounds rise with the mid times, so two cursors find the windows.
    std::size_t below = 0;
    std::size_t above = 0;
    for (std::size_t j = 0; j < m.size(); ++j) {
        if (!(m[j] >= 0.5 && m[j] <= duration - 0.5))
            continue;
        const std::size_t lo = index.LargestNotAbove(m[j] - 0.5, below) + 1;
        const std::size_t hi = index.LargestNotAbove(m[j] + 0.5, above);
        // A window with nothing to average (the flywheel nearly stopped)
        // has no point; the rest of the bout is still worth analysing.
        if (const std::optional<SeriesPoint> point = sums.Means(lo, hi))
            MovingAverageSeries.push_back(*point);
    }
}

// Friction work of every flywheel revolution within the duration plus the
// change of the flywheel's kinetic energy from the start to the end rate,
// the mean rates of the crank series' first and last points.
void AnalysisCalculator::ComputeTotalWork(const PulseWindows& windows)
{
    const int z = Pulses.LastZeroMidTime;
    const double n = z >= 10 ? double(z) : double(Pulses.MidTime.size());
    const double k = Pulses.PulsesPerRevolution;
    const double friction =
        CheckedDivide(n - 1.0, k) * 14.0 * (1.0 / 52.0) * 6.0 * kGravity * double(BrakeKg);

    double startRate = 0.0;
    double endRate = 0.0;
    double power = 0.0;
    const std::size_t positions = Pulses.MidTime.size();
    std::size_t first = 0;
    while (first < positions && !windows.CrankMeans(first, startRate, power))
        ++first;
    for (std::size_t j = positions; j-- > first;)
        if (windows.CrankMeans(j, endRate, power))
            break;
    // The series' points are single precision.
    startRate = double(CheckedToFloat(startRate));
    endRate = double(CheckedToFloat(endRate));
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
    return SeriesStatistics::OneSecondMeans(MovingAverageSeries);
}

std::vector<SeriesPoint> AnalysisCalculator::GetSecondAverageSeries() const
{
    CheckDone();
    return SecondAverageSeries;
}

std::vector<SeriesPoint> AnalysisCalculator::GetCrankSeries() const
{
    CheckDone();
    const PulseWindows windows(Pulses);
    std::vector<SeriesPoint> series;
    double rate = 0.0;
    double power = 0.0;
    for (std::size_t j = 0; j < Pulses.MidTime.size(); ++j)
        if (windows.CrankMeans(j, rate, power))
            series.push_back(MakePoint(Pulses.MidTime[j], rate, power));
    return series;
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
