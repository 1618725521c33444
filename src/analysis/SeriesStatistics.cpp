#include "SeriesStatistics.h"

#include <algorithm>
#include <limits>
#include <map>

#include "CheckedMath.h"
#include "Exception.h"

namespace {

// The closing point of a log that ran past the duration lies at time 0 behind
// real points; it was never measured and takes part in no mean. Only a
// series' first point may lie at 0.
bool IsClosingPoint(const std::vector<SeriesPoint>& series, std::size_t i)
{
    return i > 0 && series[i].Time == 0.0f;
}

// Interval keys are 16-bit; a time that does not fit cannot be a bout.
std::int16_t IntervalKey(std::int64_t key)
{
    if (key < std::numeric_limits<std::int16_t>::min() ||
        key > std::numeric_limits<std::int16_t>::max())
        throw EInvalidOp();
    return static_cast<std::int16_t>(key);
}

float Mean(float sum, std::int32_t count)
{
    return CheckedFinite(sum / static_cast<float>(count == 0 ? 1 : count));
}

} // namespace

std::vector<SeriesPoint> SeriesStatistics::OneSecondMeans(const std::vector<SeriesPoint>& series)
{
    std::vector<SeriesPoint> means;
    const auto last = std::find_if(series.rbegin(), series.rend(),
                                   [](const SeriesPoint& p) { return p.Time != 0.0f; });
    if (last == series.rend())
        return means;
    const float end = last->Time;

    // Running sums in double precision: the sum of any stretch of points is
    // the difference of two of them, so every mean costs one step, not a
    // second's worth of points. A closing point adds nothing.
    std::vector<double> rateSums(series.size() + 1, 0.0);
    std::vector<double> powerSums(series.size() + 1, 0.0);
    std::vector<std::int32_t> counts(series.size() + 1, 0);
    for (std::size_t i = 0; i < series.size(); ++i) {
        const bool closing = IsClosingPoint(series, i);
        rateSums[i + 1] = rateSums[i] + (closing ? 0.0 : double(series[i].Rpm));
        powerSums[i + 1] = powerSums[i] + (closing ? 0.0 : double(series[i].Power));
        counts[i + 1] = counts[i] + (closing ? 0 : 1);
    }

    // The stretch of point q runs from q up to the first point later than
    // one second after it. Times rise, so the stretch's end only moves on;
    // should a time ever fall, the end is looked for again from q.
    std::size_t stop = 0;
    float previousEnd = 0.0f;
    for (std::size_t q = 0; q < series.size(); ++q) {
        const float t = series[q].Time;
        if (t <= 0.0f)
            continue;
        const float e = t + 1.0f;
        if (e > end)
            break;
        if (stop < q || e < previousEnd)
            stop = q;
        while (stop < series.size() && series[stop].Time <= e)
            ++stop;
        previousEnd = e;
        const std::int32_t count = counts[stop] - counts[q];
        const double n = count == 0 ? 1.0 : double(count);
        means.push_back({(t + e) * 0.5f, CheckedToFloat(CheckedFinite((rateSums[stop] - rateSums[q]) / n)),
                         CheckedToFloat(CheckedFinite((powerSums[stop] - powerSums[q]) / n))});
    }
    return means;
}

SeriesStatistics::WindowResults SeriesStatistics::Window(const std::vector<SeriesPoint>& means,
                                                         double from, double to)
{
    WindowResults r;
    float sum = 0.0f;
    float last = 0.0f;
    std::int32_t count = 0;
    for (const SeriesPoint& p : means) {
        if (p.Time < from || p.Time > to)
            continue;
        // Only a power above 1 W can be a peak.
        if (p.Power > r.Peak) {
            r.Peak = p.Power;
            r.TimeAtPeak = p.Time;
            r.HasPeak = true;
        }
        r.Minimum = std::min(r.Minimum, p.Power);
        sum += p.Power;
        ++count;
        last = p.Power;
    }
    r.Average = Mean(sum, count);
    r.Decline = r.Peak - last;
    return r;
}

IntervalTable SeriesStatistics::PerSecondTable(const std::vector<SeriesPoint>& flywheel,
                                               std::int32_t duration)
{
    struct Sums {
        float Rate = 0.0f;
        float Power = 0.0f;
        std::int32_t Count = 0;
    };
    std::map<std::int16_t, Sums> sums;
    // Key 0 stands for what came before the first second; it only anchors
    // the filling and is removed at the end.
    float rateBefore = 0.0f;
    float powerBefore = 0.0f;
    bool zeroKeyMade = false;

    for (std::size_t i = 0; i < flywheel.size(); ++i) {
        if (IsClosingPoint(flywheel, i))
            continue;
        const SeriesPoint& p = flywheel[i];
        const float shifted = p.Time >= 0.0f ? p.Time + 1.0f : p.Time;
        const std::int16_t key = IntervalKey(CheckedTruncToInt32(shifted));
        if (key == 0) {
            rateBefore = p.Rpm;
            powerBefore = p.Power;
            zeroKeyMade = false;
            continue;
        }
        if (key == 1 && !zeroKeyMade) {
            sums[0] = Sums{rateBefore, powerBefore, 1};
            zeroKeyMade = true;
        }
        Sums& s = sums[key];
        s.Rate += p.Rpm;
        s.Power += p.Power;
        ++s.Count;
    }

    IntervalTable table;
    for (const auto& [key, s] : sums)
        table[key] = {Mean(s.Rate, s.Count), Mean(s.Power, s.Count)};
    if (table.empty())
        return table;

    const std::int16_t smallest = table.begin()->first;
    const std::int16_t largest = table.rbegin()->first;
    for (std::int32_t key = largest - 1; key > smallest; --key) {
        const auto it = table.find(std::int16_t(key));
        if (it == table.end() || it->second.first == 0.0f)
            table[std::int16_t(key)] = {0.0f, 0.0f};
    }
    if (largest > duration)
        table.erase(largest);
    if (!table.empty())
        table.erase(table.begin());
    return table;
}

IntervalTable SeriesStatistics::PerFiveSecondTable(const std::vector<SeriesPoint>& flywheel)
{
    struct Sums {
        float Rate = 0.0f;
        float Power = 0.0f;
        std::int32_t RateCount = 0;
        std::int32_t PowerCount = 0;
    };
    std::map<std::int16_t, Sums> sums;
    for (std::size_t i = 0; i < flywheel.size(); ++i) {
        if (IsClosingPoint(flywheel, i))
            continue;
        const SeriesPoint& p = flywheel[i];
        const long double fifths = 0.2L * static_cast<long double>(p.Time);
        Sums& s = sums[IntervalKey(5 * std::int64_t(CheckedTruncToInt32(fifths)) + 5)];
        s.Rate += p.Rpm;
        ++s.RateCount;
        // The first point of a one-magnet series carries a rate but no power
        // yet; its zero must not lower the first interval's mean power.
        if (i == 0 && p.Rpm != 0.0f && p.Power == 0.0f)
            continue;
        s.Power += p.Power;
        ++s.PowerCount;
    }

    IntervalTable table;
    for (const auto& [key, s] : sums)
        table[key] = {Mean(s.Rate, s.RateCount), Mean(s.Power, s.PowerCount)};
    return table;
}
