#pragma once

#include <cstdint>

#include "BikeObserver.h"
#include "Settings.h"

// Keeps a plain pedal rate from the flywheel pulses, for a window that reads
// the ergometer on its own thread and shows the rate now and then.
class RpmChecker : public BikeObserver {
public:
    // The sampling variable is read from the settings for every pulse.
    explicit RpmChecker(const Settings& settings) : settings_(settings) {}

    void OnFlywheelPulse(std::uint32_t timeStamp) override;
    void OnHeartBeat(std::uint32_t) override {}
    void OnStartEvent(std::uint32_t) override {}

    // Revolutions per minute, truncated; 0 until two pulses have come.
    std::int32_t GetPedalRate() const { return pedalRate_; }

private:
    const Settings& settings_;
    std::uint32_t lastPulse_ = 0;
    std::int32_t pedalRate_ = 0;
};
