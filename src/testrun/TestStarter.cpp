#include "TestStarter.h"

#include <cmath>
#include <numeric>

#include "PedalRate.h"
#include "SamplingVariable.h"
#include "PulseLog.h"

namespace {
// Two pulses closer than this are the first quick pedal strokes.
constexpr double kPairLimitSeconds = 0.4;
} // namespace

TestStarter::TestStarter(TestStartTarget& controller, BikeDataReader& reader, std::int32_t startType,
                         std::int32_t startRate, const Settings& settings)
    : controller_(controller),
      reader_(reader),
      startType_(startType),
      startRate_(startRate),
      settings_(settings)
{
}

void TestStarter::Arm()
{
    lastPulse_ = 0;
    pairStart_ = 0;
    samples_.clear();
    commandSent_ = false;
    triggered_ = false;
    armed_ = true;
}

void TestStarter::OnStartEvent(std::uint32_t)
{
    triggered_ = true;
    if (armed_.exchange(false))
        controller_.Start();
}

void TestStarter::OnFlywheelPulse(std::uint32_t timeStamp)
{
    if (triggered_)
        return;
    if (startType_ == kBasketDownStart)
        WatchPulsePairs(timeStamp);
    else if (startType_ == kAutomaticStart && !commandSent_)
        WatchPedalRate(timeStamp);
}

// The pulses form pairs that do not overlap: the first opens one, the second
// closes it, the third opens the next.
void TestStarter::WatchPulsePairs(std::uint32_t timeStamp)
{
    if (pairStart_ == 0) {
        pairStart_ = timeStamp;
        return;
    }
    const double seconds = static_cast<std::uint32_t>(timeStamp - pairStart_) / double{kCountsPerSecond};
    pairStart_ = 0;
    if (seconds < kPairLimitSeconds)
        OnStartEvent(timeStamp);
}

void TestStarter::WatchPedalRate(std::uint32_t timeStamp)
{
    const std::int32_t magnets = MagnetCount(settings_.GetSamplingVariable());
    const std::uint32_t interval = timeStamp - lastPulse_;
    lastPulse_ = timeStamp;
    // Two pulses on one time stamp give no sample.
    if (magnets < 1 || interval == 0)
        return;
    const double rate = GearedPedalRate(magnets, interval);

    const auto window = static_cast<std::size_t>(4 * magnets);
    if (samples_.size() < window) {
        samples_.push_back(rate);
        return;
    }
    const double sum = std::accumulate(samples_.end() - static_cast<std::ptrdiff_t>(window), samples_.end(), 0.0);
    samples_.push_back(rate);
    // Only the samples of the next decision are kept.
    while (samples_.size() > window)
        samples_.pop_front();
    const auto averageRate = static_cast<std::int32_t>(std::trunc(sum / static_cast<double>(window) + 0.5));
    if (averageRate >= startRate_) {
        // The basket drops once a bout: the rider pedals on until the
        // ergometer answers, and every further command would drop it again.
        // A command the port did not take is sent again after the next
        // window of samples.
        commandSent_ = reader_.SendStartCommand();
        samples_.clear();
    }
}
