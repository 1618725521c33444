#pragma once

#include <cstdint>

// Hears the ergometer's events, each with the ergometer's time stamp. Called
// on the thread that reads the ergometer; must return quickly.
class BikeObserver {
public:
    virtual ~BikeObserver() = default;
    virtual void OnFlywheelPulse(std::uint32_t timeStamp) = 0;
    virtual void OnHeartBeat(std::uint32_t timeStamp) = 0;
    virtual void OnStartEvent(std::uint32_t timeStamp) = 0;
    // The link to the ergometer has gone (hung up, a read failed): nothing
    // more arrives until it is opened anew. Heard once for each loss.
    virtual void OnConnectionLost() {}
};
