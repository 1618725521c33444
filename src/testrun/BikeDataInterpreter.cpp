#include "BikeDataInterpreter.h"

#include <cmath>

#include "HeartRate.h"
#include "PedalRate.h"

void BikeDataInterpreter::OnFlywheelPulse(std::uint32_t timeStamp)
{
    // Unsigned: a pulse after the counter's wrap gives a rate that rounds to
    // 0, and so does a pulse on the same time stamp as the last one, which has
    // no rate at all. Either way the last rate stands.
    const std::uint32_t interval = timeStamp - lastPulse_;
    if (interval != 0) {
        const double rate = std::trunc(LivePedalRate(settings_.GetSamplingVariable(), interval) + 0.5);
        if (rate > 0)
            pedalRate_ = rate;
    }
    view_.OnSample(static_cast<std::int32_t>(std::trunc(pedalRate_)), heartRate_);
    lastPulse_ = timeStamp;
}

void BikeDataInterpreter::OnHeartBeat(std::uint32_t timeStamp)
{
    const std::uint32_t interval = timeStamp - lastBeat_;
    if (interval == 0)
        return;
    // A rate above the limit is a stray beat: the next one is measured from
    // the last beat that counted.
    const double rate = BeatsPerMinute(interval);
    if (rate > kMaxHeartRate)
        return;
    heartRate_ = static_cast<std::int32_t>(rate);
    lastBeat_ = timeStamp;
}
