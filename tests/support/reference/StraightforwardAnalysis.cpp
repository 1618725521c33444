/*
 * Turns a flywheel count log into rate and power series and summary figures by direct, unoptimised
 * loops. PulseValues decodes the counts after the start marker or the last large gap into
 * per-pulse mid times, rates and powers. Build averages these into the flywheel, moving-average
 * and crank series and the total work. Analyse then adds the maximum speed, one-second means, the
 * peak-power window and the per-second and per-five-second tables. Any Exception thrown on the way
 * makes Analyse answer nothing.
 */
#include "StraightforwardAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "CheckedMath.h"
#include "Exception.h"
#include "FlywheelInertia.h"
#include "SamplingVariable.h"

namespace {

// Pi rounded to float precision, then widened to double.
constexpr double kPi = static_cast<double>(3.14159265358979323846f);
constexpr double kGravity = 9.8065;

// Rounds halves upward: 2.5 gives 3, 2.4 gives 2, and -2.5 gives -2.
double RoundHalfUp(double x)
{
    const double c = std::ceil(x);
    return (c - x > 0.5) ? std::floor(x) : c;
}

// Each value goes through CheckedToFloat before it is stored as a series point.
SeriesPoint Point(double time, double rate, double power)
{
    return {CheckedToFloat(time), CheckedToFloat(rate), CheckedToFloat(power)};
}

// Parallel lists, one entry per decoded count; K is the pulse count per crank turn, LastZero the
// last index whose mid time is 0, and Closed is set when a count beyond the duration ended the
// list with a zero entry.
struct Pulses {
    std::vector<double> Mid, Rate, Power;
    std::int64_t K = 1;
    int LastZero = -1;
    bool Closed = false;
};

// The counts from the last marker or gap on, and the start count.
std::vector<std::int64_t> Decode(const FlyWheelLog& log, std::int64_t& start)
{
    // Walks the log once; the value after a start marker restarts the list and becomes the start
    // count, or 0 when that value is itself a marker.
    std::vector<std::int64_t> counts;
    start = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        std::int64_t value = log[i];
        if (value == kStartMarker) {
            // A marker as the very last value is ignored.
            if (i + 1 == log.size())
                break;
            value = log[++i];
            counts.clear();
            start = value == kStartMarker ? 0 : value;
        }
        // A count more than 100000 above the one before is a gap: the list restarts there and that
        // count becomes the start.
        if (!counts.empty() && value > counts.back() + 100000) {
            counts.clear();
            start = value;
        }
        counts.push_back(value);
    }
    // Drops everything up to the last count below the start: with start 500 and counts 500, 600,
    // 400, 700, only 700 remains.
    std::size_t first = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i] < start)
            first = i + 1;
    return {counts.begin() + static_cast<std::ptrdiff_t>(first), counts.end()};
}

// Computes, for each decoded count, the mid time between it and the count before, the rate from
// the last count interval and the power from the last two intervals.
Pulses PulseValues(const FlyWheelLog& log, double ratio, double brakeKg, double duration)
{
    Pulses p;
    // With any other ratio, K is kCrankToFlywheel / ratio rounded half up, with a small nudge so
    // values just under a half still round up.
    if (ratio != kOneMagnetRatio)
        p.K = CheckedTruncToInt32(RoundHalfUp(CheckedDivide(kCrankToFlywheel, ratio) + 0.00005));
    std::int64_t start = 0;
    const std::vector<std::int64_t> counts = Decode(log, start);
    const double inertia = static_cast<double>(GetFlywheelInertia());
    const double k = double(p.K);
    double previousTime = 0.0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::int64_t c = counts[i];
        const std::int64_t p1 = i >= 1 ? counts[i - 1] : 0;
        const std::int64_t p2 = i >= 2 ? counts[i - 2] : 0;
        // Seconds since the start count.
        const double t = (double(c) - double(start)) / kCountsPerSecond;
        // The first count past the duration adds one all-zero entry and closes the list.
        if (t > duration) {
            p.Mid.push_back(0.0);
            p.Rate.push_back(0.0);
            p.Power.push_back(0.0);
            p.Closed = true;
            break;
        }
        // The first entry's mid time is always 0; values under 1e-10 are also stored as 0.
        double m = i == 0 ? 0.0 : (previousTime + t) * 0.5;
        previousTime = t;
        if (m < 1e-10)
            m = 0.0;
        p.Mid.push_back(m);
        // A mid time past the duration keeps its mid time but gets zero rate and power, and ends
        // the list without setting Closed.
        if (m > duration) {
            p.Rate.push_back(0.0);
            p.Power.push_back(0.0);
            break;
        }
        // No rate while the current or previous count is the start count, so the first two entries
        // after the start have rate 0.
        const bool rated = i != 0 && start != c && start != p1;
        p.Rate.push_back(rated ? CheckedDivide(48384000.0, 52.0 * k * double(c - p1)) : 0.0);
        double power = 0.0;
        // Power also needs the count two back to differ from the start, so it starts one entry
        // after the rate.
        if (rated && start != p2) {
            const double friction = brakeKg * kGravity * kPi * 0.514;
            const double inertial = kPi * kPi * 4.0 * (57600.0 * 57600.0 * 57600.0) * inertia;
            // a and b are the reciprocals of the latest and the previous count interval; their
            // squared difference carries the change of speed into the inertial term.
            const double a = CheckedDivide(1.0, double(c - p1));
            const double b = CheckedDivide(1.0, double(p1 - p2));
            power = CheckedFinite(CheckedDivide(friction, k * (m - p.Mid[i - 1])) +
                                  CheckedDivide(inertial, k * k * double(c - p2)) * (a * a - b * b));
        }
        p.Power.push_back(power);
    }
    // Because the first mid time is 0, LastZero is at least 0 whenever any entry exists; after a
    // closing zero it is the final index.
    for (std::size_t i = 0; i < p.Mid.size(); ++i)
        if (p.Mid[i] == 0.0)
            p.LastZero = int(i);
    return p;
}

// The mean rate and power over first..last when the window lies inside the
// lists with real mid times at both ends and real rates just outside it.
bool WindowMeans(const Pulses& p, std::int64_t first, std::int64_t last, std::int64_t after,
                 double& rate, double& power)
{
    // Rejects windows that start at 0, run past the list, or touch an entry with mid time 0 or
    // rate 0 at the checked places.
    const std::int64_t n = std::int64_t(p.Mid.size());
    if (first < 1 || first > last || last >= n || after >= n || p.Mid[first] == 0.0 ||
        p.Mid[last] == 0.0 || p.Rate[first - 1] == 0.0 || p.Rate[after] == 0.0)
        return false;
    // Plain means over the window, zeros included: with k = 4 and j = 10, Build passes first 9,
    // last 12 and after 12.
    double rateSum = 0.0, powerSum = 0.0;
    for (std::int64_t i = first; i <= last; ++i) {
        rateSum += p.Rate[i];
        powerSum += p.Power[i];
    }
    rate = CheckedFinite(rateSum / double(last - first + 1));
    power = CheckedFinite(powerSum / double(last - first + 1));
    return true;
}

// The last position whose mid time is at most x and at least the largest
// such seen before it, 0 when none.
std::size_t LargestNotAbove(const std::vector<double>& mid, std::size_t count, double x)
{
    // best starts at 0, so a mid time of 0 at position 0 qualifies whenever x is not negative: for
    // mid times 0, 0.3, 0.7, 1.1 and x = 0.8 it returns 2.
    double best = 0.0;
    std::size_t position = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (mid[i] <= x && mid[i] >= best) {
            best = mid[i];
            position = i;
        }
    return position;
}

// Means over each one-second window that starts at a point with positive time, placed at the
// window's middle.
std::vector<SeriesPoint> OneSecondMeans(const std::vector<SeriesPoint>& series)
{
    std::vector<SeriesPoint> means;
    // end is the last non-zero time; a series with none gives no means.
    float end = 0.0f;
    for (const SeriesPoint& point : series)
        if (point.Time != 0.0f)
            end = point.Time;
    if (end == 0.0f)
        return means;
    for (std::size_t q = 0; q < series.size(); ++q) {
        const float t = series[q].Time;
        if (t <= 0.0f)
            continue;
        // Windows must end by the last time: for times 0, 0.4, 0.9, 1.3, 1.8, 2.2 the windows
        // start at 0.4 and 0.9, giving means at 0.9 and 1.4, and 1.3 stops the loop.
        const float e = t + 1.0f;
        if (e > end)
            break;
        double rate = 0.0, power = 0.0;
        int count = 0;
        // Later points with time 0 are skipped but do not end the window.
        for (std::size_t i = q; i < series.size() && series[i].Time <= e; ++i) {
            if (i > 0 && series[i].Time == 0.0f)
                continue;
            rate += series[i].Rpm;
            power += series[i].Power;
            ++count;
        }
        // An empty window divides by 1, leaving zero means.
        const double n = count == 0 ? 1.0 : double(count);
        means.push_back({(t + e) * 0.5f, CheckedToFloat(CheckedFinite(rate / n)),
                         CheckedToFloat(CheckedFinite(power / n))});
    }
    return means;
}

// Keys must fit a 16-bit table key; anything else throws EInvalidOp.
std::int16_t Key(std::int64_t key)
{
    if (key < std::numeric_limits<std::int16_t>::min() ||
        key > std::numeric_limits<std::int16_t>::max())
        throw EInvalidOp();
    return std::int16_t(key);
}

// Running sums with separate counts for rate and power; a count of 0 is divided as 1.
struct Sums {
    float Rate = 0.0f, Power = 0.0f;
    int RateCount = 0, PowerCount = 0;
    std::pair<float, float> Means() const
    {
        return {CheckedFinite(Rate / float(RateCount == 0 ? 1 : RateCount)),
                CheckedFinite(Power / float(PowerCount == 0 ? 1 : PowerCount))};
    }
};

// Groups points by second: a time t of at least 0 goes to second trunc(t + 1), so 0.0 to 0.999 is
// second 1.
IntervalTable PerSecondTable(const std::vector<SeriesPoint>& series, std::int32_t duration)
{
    std::map<std::int16_t, Sums> sums;
    // A negative time above -1 gets key 0; the last such point becomes second 0's entry, made when
    // second 1 first appears.
    Sums before{0.0f, 0.0f, 1, 1};
    bool zeroMade = false;
    for (std::size_t i = 0; i < series.size(); ++i) {
        const SeriesPoint& p = series[i];
        if (i > 0 && p.Time == 0.0f)
            continue;
        const std::int16_t key = Key(CheckedTruncToInt32(p.Time >= 0.0f ? p.Time + 1.0f : p.Time));
        if (key == 0) {
            before = {p.Rpm, p.Power, 1, 1};
            zeroMade = false;
            continue;
        }
        if (key == 1 && !zeroMade) {
            sums[0] = before;
            zeroMade = true;
        }
        Sums& s = sums[key];
        s.Rate += p.Rpm;
        s.Power += p.Power;
        ++s.RateCount;
        ++s.PowerCount;
    }
    IntervalTable table;
    // After the means are taken, seconds strictly between the smallest and largest key that are
    // missing or have zero rate become zero entries.
    for (const auto& [key, s] : sums)
        table[key] = s.Means();
    if (table.empty())
        return table;
    const int smallest = table.begin()->first;
    const int largest = table.rbegin()->first;
    for (int key = largest - 1; key > smallest; --key)
        if (!table.count(std::int16_t(key)) || table[std::int16_t(key)].first == 0.0f)
            table[std::int16_t(key)] = {0.0f, 0.0f};
    // The largest second is dropped when it lies past the duration, and the smallest is always
    // dropped: keys 0, 1, 2, 4 with duration 3 leave 1, 2 and a zero 3.
    if (largest > duration)
        table.erase(std::int16_t(largest));
    if (!table.empty())
        table.erase(table.begin());
    return table;
}

// Groups points into five-second bins keyed by their upper end: times 0 to 4.99 go to 5, 7.3 goes
// to 10.
IntervalTable PerFiveSecondTable(const std::vector<SeriesPoint>& series)
{
    std::map<std::int16_t, Sums> sums;
    for (std::size_t i = 0; i < series.size(); ++i) {
        const SeriesPoint& p = series[i];
        if (i > 0 && p.Time == 0.0f)
            continue;
        // The time is scaled by 0.2 in long double before truncation.
        const long double fifths = 0.2L * static_cast<long double>(p.Time);
        Sums& s = sums[Key(5 * std::int64_t(CheckedTruncToInt32(fifths)) + 5)];
        s.Rate += p.Rpm;
        ++s.RateCount;
        // A first point with a rate but zero power counts toward the rate mean only.
        if (i == 0 && p.Rpm != 0.0f && p.Power == 0.0f)
            continue;
        s.Power += p.Power;
        ++s.PowerCount;
    }
    IntervalTable table;
    for (const auto& [key, s] : sums)
        table[key] = s.Means();
    return table;
}

// Fills the flywheel, moving-average and crank series and the total work from the pulse values;
// rates and powers keep the flywheel values per index, 0 where none was made.
void Build(StraightforwardAnalysis& a, const Pulses& p, double duration, float brakeKg,
           std::int32_t startType)
{
    const std::size_t n = p.Mid.size();
    const std::int64_t k = p.K;
    std::vector<double> rates(n, 0.0), powers(n, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
        double rate = 0.0, power = 0.0;
        // With one pulse per turn the raw values are used from the third entry on; otherwise each
        // entry takes the mean over k pulses around it.
        if (k == 1) {
            if (j < 2)
                continue;
            rate = p.Rate[j];
            power = p.Power[j];
        } else {
            // For k = 4 and j = 10 the window is entries 9 to 12.
            const std::int64_t first = std::int64_t(j) - k / 2 + 1;
            if (!WindowMeans(p, first, first + k - 1, std::int64_t(j) + k / 2, rate, power))
                continue;
        }
        a.Flywheel.push_back(Point(p.Mid[j], rate, power));
        rates[j] = rate;
        powers[j] = power;
    }

    // A closing zero entry is left out of the mid-time searches.
    const std::size_t searched = p.Closed ? n - 1 : n;
    for (std::size_t j = 0; j < n; ++j) {
        // Only entries at least half a second from both ends of the duration get a moving average.
        if (!(p.Mid[j] >= 0.5 && p.Mid[j] <= duration - 0.5))
            continue;
        // lo is one past the last entry at or before half a second earlier; hi is the last at or
        // before half a second later.
        const std::size_t lo = LargestNotAbove(p.Mid, searched, p.Mid[j] - 0.5) + 1;
        const std::size_t hi = LargestNotAbove(p.Mid, searched, p.Mid[j] + 0.5);
        double time = 0.0, rate = 0.0, power = 0.0;
        int times = 0, rated = 0, powered = 0;
        // Times are averaged from lo + 1, rates and powers from lo, each counting only non-zero
        // values.
        for (std::size_t i = lo + 1; i <= hi; ++i)
            if (p.Mid[i] != 0.0) {
                time += p.Mid[i];
                ++times;
            }
        for (std::size_t i = lo; i <= hi; ++i) {
            if (rates[i] != 0.0) {
                rate += rates[i];
                ++rated;
            }
            if (powers[i] != 0.0) {
                power += powers[i];
                ++powered;
            }
        }
        // A window with no non-zero time, rate or power adds no point.
        if (times > 0 && rated > 0 && powered > 0)
            a.MovingAverage.push_back(Point(time / times, rate / rated, power / powered));
    }

    for (std::size_t j = 0; j < n; ++j) {
        double rate = 0.0, power = 0.0;
        // The crank window spans 4k entries: for k = 1 and j = 5 it is entries 2 to 5.
        const std::int64_t last = std::int64_t(j) + 2 * k;
        if (WindowMeans(p, std::int64_t(j) - 2 * k + 1, last, last, rate, power))
            a.Crank.push_back(Point(p.Mid[j], rate, power));
    }

    // The friction work counts intervals up to LastZero when that is at least 10, otherwise over
    // all entries.
    const double intervals = (p.LastZero >= 10 ? double(p.LastZero) : double(n)) - 1.0;
    const double friction = CheckedDivide(intervals, double(k)) * 14.0 * (1.0 / 52.0) * 6.0 *
                            kGravity * double(brakeKg);
    // The kinetic term uses the first and last crank rates; 0 when there is no crank series.
    const double r0 = a.Crank.empty() ? 0.0 : double(a.Crank.front().Rpm);
    const double r1 = a.Crank.empty() ? 0.0 : double(a.Crank.back().Rpm);
    // With start type 3 the starting speed is not subtracted.
    const double kinetic = kPi * kPi * double(GetFlywheelInertia()) * (1.0 / 1800.0) * 52.0 *
                           52.0 * (1.0 / 14.0) * (1.0 / 14.0) *
                           (r1 * r1 - (startType == 3 ? 0.0 : 1.0) * r0 * r0);
    a.TotalWork = CheckedToFloat(CheckedFinite(friction + kinetic));
    // MinimumPower and PowerDecline are replaced by SetWindow when Analyse calls it.
    a.MinimumPower = 10000.0f;
    a.PowerDecline = a.MovingAverage.empty() ? 0.0f : 0.0f - a.MovingAverage.back().Power;
}

// Summarises the one-second means whose time lies in from..to; a peak that never exceeds 1 leaves
// TimeAtPeakPower unchanged.
void SetWindow(StraightforwardAnalysis& a, double from, double to)
{
    float peak = 1.0f, minimum = 10000.0f, sum = 0.0f, last = 0.0f;
    int count = 0;
    for (const SeriesPoint& p : a.SecondAverage) {
        if (p.Time < from || p.Time > to)
            continue;
        if (p.Power > peak) {
            peak = p.Power;
            a.TimeAtPeakPower = p.Time;
        }
        minimum = std::min(minimum, p.Power);
        sum += p.Power;
        ++count;
        last = p.Power;
    }
    a.PeakPower = peak;
    a.MinimumPower = minimum;
    // An empty window gives an average of 0, peak 1 and minimum 10000.
    a.AveragePower = CheckedFinite(sum / float(count == 0 ? 1 : count));
    a.PowerDecline = peak - last;
}

} // namespace

std::optional<StraightforwardAnalysis> StraightforwardAnalysis::Analyse(
    float brakeKg, const FlyWheelLog& log, double ratio, std::int32_t duration,
    std::int32_t startType)
{
    // Logs with fewer than four values, and negative or NaN brake loads, are refused.
    if (log.size() < 4 || !(brakeKg >= 0.0f))
        return std::nullopt;
    const auto marker = std::find(log.begin(), log.end(), kStartMarker);
    const bool needsMarker = marker == log.end() || marker == log.begin();
    // A log with no marker, or with one only at its first position, needs more than 30 values; its
    // second value is then overwritten by a marker so decoding starts from the third.
    if (needsMarker && log.size() <= 30)
        return std::nullopt;
    FlyWheelLog marked = log;
    if (needsMarker)
        marked[1] = kStartMarker;
    try {
        StraightforwardAnalysis a;
        // The brake load is rounded to 0.1 kg: 2.36 becomes 2.4.
        const float brake = CheckedToFloat(RoundHalfUp(double(brakeKg) * 10.0) * 0.1);
        // A ratio of 0 means one magnet.
        const Pulses p = PulseValues(marked, ratio == 0.0 ? kOneMagnetRatio : ratio, brake, duration);
        Build(a, p, duration, brake, startType);
        // The first point with the highest rate wins; points at time 0 are skipped.
        for (const SeriesPoint& point : a.Flywheel)
            if (point.Time > 0.0f && point.Rpm > a.MaxSpeed) {
                a.MaxSpeed = point.Rpm;
                a.TimeAtMaxSpeed = point.Time;
                a.PowerAtMaxSpeed = point.Power;
            }
        a.SecondAverage = OneSecondMeans(a.Flywheel);
        // The peak window runs from 1 s to the last one-second mean, and only when that lies after
        // 1 s.
        if (!a.SecondAverage.empty() && 1.0 < a.SecondAverage.back().Time)
            SetWindow(a, 1.0, a.SecondAverage.back().Time);
        a.MovingAverageSecond = OneSecondMeans(a.MovingAverage);
        a.PerSecond = PerSecondTable(a.Flywheel, duration);
        // LastSecond is the largest per-second key, 0 when the table is empty.
        a.LastSecond = a.PerSecond.empty() ? 0 : a.PerSecond.rbegin()->first;
        a.PerFiveSecond = PerFiveSecondTable(a.Flywheel);
        return a;
    } catch (const Exception&) {
        return std::nullopt;
    }
}
