#include "BikeDataFormatter.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "HeartRate.h"

namespace {

// A count after the counter's wrap, raised into the time line of the counts
// before it. Ergometer counts have 28 bits, so the sum fits; the unsigned
// step only keeps a corrupt value from overflowing.
std::int32_t Raised(std::int32_t count)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + static_cast<std::uint32_t>(kWrapRaise));
}

// Only a fall of more than half the counter's period is the counter wrapping:
// a bout is far shorter than that. A smaller fall is a stamp slightly out of
// order (a heart beat between the start and the pulse after a manual start)
// and must not raise the rest of the log by a whole period.
bool IsWrap(std::int32_t last, std::int32_t count)
{
    constexpr std::int64_t kHalfPeriod = (std::int64_t{kCounterMax} + 1) / 2;
    return std::int64_t{last} - count > kHalfPeriod;
}

// Raises every count from the first one at which the counter wrapped;
// markers are passed over, the first value stays, and only one wrap is
// corrected.
void Unwrap(std::vector<std::int32_t>& log)
{
    if (log.empty())
        return;
    std::int32_t last = log.front();
    bool wrapped = false;
    for (auto value = log.begin() + 1; value != log.end(); ++value) {
        if (*value == kStartMarker)
            continue;
        if (wrapped || IsWrap(last, *value)) {
            *value = Raised(*value);
            wrapped = true;
        } else {
            last = *value;
        }
    }
}

} // namespace

bool BikeDataFormatter::IsValidFlywheelLog(const FlyWheelLog& log)
{
    if (log.size() < 5)
        return false;
    auto marker = std::find(log.begin(), log.end(), kStartMarker);
    if (marker == log.end())
        marker = std::find(log.begin(), log.end(), kManualStartMarker);
    if (marker == log.end())
        return false;
    return marker != log.begin() && log.end() - marker > 2;
}

bool BikeDataFormatter::SetData(const FlyWheelLog& flywheel, const HeartRateLog& heartBeats)
{
    if (!IsValidFlywheelLog(flywheel))
        return false;
    rawFlywheel_ = flywheel;
    rawHeartBeats_ = heartBeats;
    preparedFlywheel_.clear();
    preparedHeartRates_.clear();
    return true;
}

bool BikeDataFormatter::GetPrepared(FlyWheelLog& flywheel, HeartRateLog& heartRates)
{
    if (rawFlywheel_.empty())
        return false;
    PrepareFlywheelLog();
    PrepareHeartRateLog();
    flywheel = preparedFlywheel_;
    heartRates = preparedHeartRates_;
    return true;
}

void BikeDataFormatter::PrepareFlywheelLog()
{
    FlyWheelLog& log = preparedFlywheel_;
    log = rawFlywheel_;
    start_ = 0;
    const auto manual = std::find(log.begin(), log.end(), kManualStartMarker);
    if (manual != log.end()) {
        // The bout began between the pulses on either side of the marker.
        *manual = kStartMarker;
        if (manual != log.begin() && manual + 1 != log.end()) {
            // Across a wrap the later pulse is taken in the earlier one's
            // time line, so the start lies between them.
            const std::int32_t before = *(manual - 1);
            const std::int32_t after = IsWrap(before, *(manual + 1)) ? Raised(*(manual + 1)) : *(manual + 1);
            start_ = static_cast<std::int32_t>((std::int64_t{before} + after) / 2);
            log.insert(manual + 1, start_);
        }
    } else {
        const auto marker = std::find(log.begin(), log.end(), kStartMarker);
        if (marker != log.end() && marker + 1 != log.end())
            start_ = *(marker + 1);
    }
    Unwrap(log);
}

void BikeDataFormatter::PrepareHeartRateLog()
{
    preparedHeartRates_.clear();
    heartRateError_.clear();
    if (rawHeartBeats_.size() < 4)
        return;

    HeartRateLog beats = rawHeartBeats_;
    const auto manual = std::find(beats.begin(), beats.end(), kManualStartMarker);
    if (manual != beats.end()) {
        *manual = kStartMarker;
        if (manual + 1 == beats.end())
            return;
        beats.insert(manual + 1, start_);
    }
    Unwrap(beats);

    const auto marker = std::find(beats.begin(), beats.end(), kStartMarker);
    if (marker == beats.end() || beats.end() - marker < 3)
        return;
    const float startSeconds = static_cast<float>(*(marker + 1) / double{kCountsPerSecond});
    // The first beat of the bout only serves as the reference of the next.
    std::int32_t reference = *(marker + 2);

    struct Second {
        float sum = 0.0F;
        std::int32_t count = 0;
    };
    std::map<std::int32_t, Second> seconds;
    for (auto beat = marker + 3; beat != beats.end(); ++beat) {
        const std::int32_t t = *beat;
        const std::int64_t interval = std::int64_t{t} - reference;
        if (interval == 0) {
            heartRateError_ = kHeartRateErrorText;
            return;
        }
        // A beat before its reference has no rate; one too close to it (a
        // transmitter's double trigger) has an impossible one. Both are
        // dropped and the reference stays.
        if (interval < 0)
            continue;
        const auto rate = static_cast<std::int64_t>(BeatsPerMinute(static_cast<double>(interval)));
        if (rate > kMaxHeartRate)
            continue;
        reference = t;
        const float sinceStart = static_cast<float>(t / double{kCountsPerSecond} - startSeconds);
        Second& second = seconds[static_cast<std::int32_t>(std::trunc(sinceStart)) + 1];
        second.sum += static_cast<float>(rate);
        ++second.count;
    }
    if (seconds.empty())
        return;

    // Seconds before the first one of the bout are not written.
    const std::int32_t last = seconds.rbegin()->first;
    for (std::int32_t i = 1; i <= last; ++i) {
        const auto second = seconds.find(i);
        preparedHeartRates_.push_back(
            second == seconds.end() ? 0 : static_cast<std::int32_t>(second->second.sum / static_cast<float>(second->second.count)));
    }
}
