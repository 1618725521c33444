#pragma once

#include <atomic>
#include <cstdint>
#include <deque>

#include "BikeDataReader.h"
#include "BikeObserver.h"
#include "Settings.h"
#include "TestStartTarget.h"

// Starts a bout by itself, according to the protocol's start type:
//   0 fully manual: never (the supervisor starts the timer);
//   1 basket dropped by hand: at the ergometer's start event;
//   2 fully automatic: sends the start command once when the mean pedal rate
//     reaches the protocol's start rate, then starts at the start event;
//   3 basket already down: at two pulses less than 0.4 s apart.
// A start event starts the bout only while the starter is armed; the first
// one after arming (real or detected) also ends the pulse watching until the
// next arming. Each arming watches afresh: pulses heard before it count for
// nothing.
class TestStarter : public BikeObserver {
public:
    // The start types above that the test controller tells apart too.
    static constexpr std::int32_t kManualStart = 0;
    static constexpr std::int32_t kAutomaticStart = 2;
    static constexpr std::int32_t kBasketDownStart = 3;

    // startRate (rpm) counts only for start type 2; the command goes out
    // through the reader, which then knows which drop answers it. The
    // sampling variable is read from the settings for every pulse.
    TestStarter(TestStartTarget& controller, BikeDataReader& reader, std::int32_t startType,
                std::int32_t startRate, const Settings& settings);

    // On the user-interface thread, while nothing is read.
    void Arm();

    void OnFlywheelPulse(std::uint32_t timeStamp) override;
    void OnHeartBeat(std::uint32_t) override {}
    void OnStartEvent(std::uint32_t timeStamp) override;

private:
    void WatchPulsePairs(std::uint32_t timeStamp);
    void WatchPedalRate(std::uint32_t timeStamp);

    std::atomic<bool> armed_{false};
    std::atomic<bool> triggered_{false};
    bool commandSent_ = false; // since the arming
    TestStartTarget& controller_;
    BikeDataReader& reader_;
    const std::int32_t startType_;
    const std::int32_t startRate_;
    const Settings& settings_;
    std::uint32_t lastPulse_ = 0;
    std::uint32_t pairStart_ = 0; // 0: no pair open
    std::deque<double> samples_; // rpm, the newest last
};
