#include "RpmChecker.h"

#include "PedalRate.h"

void RpmChecker::OnFlywheelPulse(std::uint32_t timeStamp)
{
    // Unsigned, so that a pulse after the counter's wrap gives a tiny rate.
    const std::uint32_t interval = timeStamp - lastPulse_;
    // Two pulses on one time stamp have no rate: the last one stands.
    if (interval != 0)
        pedalRate_ = static_cast<std::int32_t>(LivePedalRate(settings_.GetSamplingVariable(), interval));
    lastPulse_ = timeStamp;
}
