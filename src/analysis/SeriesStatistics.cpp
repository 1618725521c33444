#include "SeriesStatistics.h"

#include <algorithm>
#include <limits>
#include <utility>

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

struct Sums {
    float Rate = 0.0f;
    float Power = 0.0f;
    std::int32_t RateCount = 0;
    std::int32_t PowerCount = 0;

    std::pair<float, float> Means() const { return {Mean(Rate, RateCount), Mean(Power, PowerCount)}; }
};

// The sums of an interval table in a vector indexed by key, in place of a
// map looked up once per point. Keys of a series mostly rise, so the vector
// mostly grows at its end.
class KeyedSums {
public:
    Sums& At(std::int32_t key)
    {
        if (Slots.empty())
            Base = key;
        if (key < Base) {
            Slots.insert(Slots.begin(), std::size_t(Base - key), Slot{});
            Base = key;
        }
        if (std::size_t(key - Base) >= Slots.size())
            Slots.resize(std::size_t(key - Base) + 1);
        Slot& slot = Slots[std::size_t(key - Base)];
        slot.Used = true;
        return slot.Value;
    }
    const Sums* Find(std::int32_t key) const
    {
        if (key < Base || std::size_t(key - Base) >= Slots.size())
            return nullptr;
        const Slot& slot = Slots[std::size_t(key - Base)];
        return slot.Used ? &slot.Value : nullptr;
    }
    // The vector ends in used slots at both ends.
    bool Empty() const { return Slots.empty(); }
    std::int32_t Smallest() const { return Base; }
    std::int32_t Largest() const { return Base + std::int32_t(Slots.size()) - 1; }
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (std::size_t i = 0; i < Slots.size(); ++i)
            if (Slots[i].Used)
                visit(Base + std::int32_t(i), Slots[i].Value);
    }

private:
    struct Slot {
        Sums Value;
        bool Used = false;
    };

    std::int32_t Base = 0;
    std::vector<Slot> Slots;
};

} // namespace

std::vector<SeriesPoint> SeriesStatistics::OneSecondMeans(const std::vector<SeriesPoint>& series)
{
    std::vector<SeriesPoint> means;
    means.reserve(series.size());
    const auto last = std::find_if(series.rbegin(), series.rend(),
                                   [](const SeriesPoint& p) { return p.Time != 0.0f; });
    if (last == series.rend())
        return means;
    const float end = last->Time;

    // Running sums in double precision up to the stretch's start and up to
    // its end: the sum of the stretch is their difference, so every mean costs
    // one step, not a second's worth of points. A closing point adds nothing.
    struct RunningSums {
        double Rate = 0.0;
        double Power = 0.0;
        std::int32_t Count = 0;

        void Add(const std::vector<SeriesPoint>& points, std::size_t i)
        {
            if (IsClosingPoint(points, i))
                return;
            Rate += double(points[i].Rpm);
            Power += double(points[i].Power);
            ++Count;
        }
    };
    RunningSums beforeStart;
    RunningSums beforeStop;

    // The stretch of point q runs from q up to the first point later than
    // one second after it. Times rise, so the stretch's end only moves on;
    // should a time ever fall, the end is looked for again from q.
    std::size_t stop = 0;
    float previousEnd = 0.0f;
    for (std::size_t q = 0; q < series.size(); beforeStart.Add(series, q++)) {
        const float t = series[q].Time;
        if (t <= 0.0f)
            continue;
        const float e = t + 1.0f;
        if (e > end)
            break;
        if (stop < q || e < previousEnd) {
            stop = q;
            beforeStop = beforeStart;
        }
        for (; stop < series.size() && series[stop].Time <= e; ++stop)
            beforeStop.Add(series, stop);
        previousEnd = e;
        const std::int32_t count = beforeStop.Count - beforeStart.Count;
        const double n = count == 0 ? 1.0 : double(count);
        means.push_back({(t + e) * 0.5f,
                         CheckedToFloat(CheckedFinite((beforeStop.Rate - beforeStart.Rate) / n)),
                         CheckedToFloat(CheckedFinite((beforeStop.Power - beforeStart.Power) / n))});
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
    // Key 0 stands for what came before the first second; it only anchors
    // the filling and is removed at the end.
    KeyedSums sums;
    Sums before{0.0f, 0.0f, 1, 1};
    bool zeroKeyMade = false;
    for (std::size_t i = 0; i < flywheel.size(); ++i) {
        if (IsClosingPoint(flywheel, i))
            continue;
        const SeriesPoint& p = flywheel[i];
        const float shifted = p.Time >= 0.0f ? p.Time + 1.0f : p.Time;
        const std::int16_t key = IntervalKey(CheckedTruncToInt32(shifted));
        if (key == 0) {
            before = Sums{p.Rpm, p.Power, 1, 1};
            zeroKeyMade = false;
            continue;
        }
        if (key == 1 && !zeroKeyMade) {
            sums.At(0) = before;
            zeroKeyMade = true;
        }
        Sums& s = sums.At(key);
        s.Rate += p.Rpm;
        s.Power += p.Power;
        ++s.RateCount;
        ++s.PowerCount;
    }

    IntervalTable table;
    if (sums.Empty())
        return table;
    // Seconds strictly between the first and the last without a point, or
    // with a pedal rate of 0, become (0, 0).
    const std::int32_t smallest = sums.Smallest();
    const std::int32_t largest = sums.Largest();
    for (std::int32_t key = smallest + 1; key <= largest; ++key) {
        const Sums* s = sums.Find(key);
        const std::pair<float, float> means = s ? s->Means() : std::pair<float, float>{0.0f, 0.0f};
        const bool filled = key < largest && means.first == 0.0f;
        if (!(key == largest && largest > duration))
            table.emplace_hint(table.end(), std::int16_t(key),
                               filled ? std::pair<float, float>{0.0f, 0.0f} : means);
    }
    return table;
}

IntervalTable SeriesStatistics::PerFiveSecondTable(const std::vector<SeriesPoint>& flywheel)
{
    KeyedSums sums;
    for (std::size_t i = 0; i < flywheel.size(); ++i) {
        if (IsClosingPoint(flywheel, i))
            continue;
        const SeriesPoint& p = flywheel[i];
        // Stored results truncate 0.2 × t in extended precision. For a single-
        // precision t, t / 5 in double is either a whole number exactly or
        // further from one than either rounding reaches, so it truncates the
        // same (checked for every float of either sign below 40 000 s, beyond
        // any key the table holds) without the slow extended-precision steps.
        const double fifths = static_cast<double>(p.Time) / 5.0;
        Sums& s = sums.At(IntervalKey(5 * std::int64_t(CheckedTruncToInt32(fifths)) + 5));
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
    sums.ForEach([&table](std::int32_t key, const Sums& s) {
        table.emplace_hint(table.end(), std::int16_t(key), s.Means());
    });
    return table;
}
