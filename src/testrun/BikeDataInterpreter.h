#pragma once

#include <cstdint>

#include "BikeObserver.h"
#include "Settings.h"
#include "TestView.h"

// Turns every flywheel pulse into a live pedal rate and every heart beat
// into a live heart rate, and sends both to the test view with each pulse;
// tells the view when the link is lost and the values stop.
// Used only on the reader thread, so it has no lock.
class BikeDataInterpreter : public BikeObserver {
public:
    // The sampling variable is read from the settings for every pulse.
    BikeDataInterpreter(TestView& view, const Settings& settings) : view_(view), settings_(settings) {}

    void OnFlywheelPulse(std::uint32_t timeStamp) override;
    void OnHeartBeat(std::uint32_t timeStamp) override;
    void OnStartEvent(std::uint32_t) override {}
    void OnConnectionLost() override { view_.OnConnectionLost(); }

private:
    TestView& view_;
    const Settings& settings_;
    std::uint32_t lastPulse_ = 0;
    std::uint32_t lastBeat_ = 0;
    std::int32_t heartRate_ = 0;
    double pedalRate_ = 0.0;
};
