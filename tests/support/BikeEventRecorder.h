#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "BikeObserver.h"
#include "EventList.h"

// One event as a listener heard it.
struct BikeEvent {
    std::string listener;
    char kind; // 'P' flywheel pulse, 'H' heart beat, 'S' start event
    std::uint32_t timeStamp;

    bool operator==(const BikeEvent&) const = default;
};

// Shared by listeners: the events they heard, in the order they heard them.
using BikeEventLog = EventList<BikeEvent>;

// A listener that writes what it hears, under its name, into a log.
class BikeEventRecorder : public BikeObserver {
public:
    BikeEventRecorder(std::string name, BikeEventLog& log) : name_(std::move(name)), log_(log) {}

    void OnFlywheelPulse(std::uint32_t timeStamp) override { log_.Add({name_, 'P', timeStamp}); }
    void OnHeartBeat(std::uint32_t timeStamp) override { log_.Add({name_, 'H', timeStamp}); }
    void OnStartEvent(std::uint32_t timeStamp) override { log_.Add({name_, 'S', timeStamp}); }

private:
    std::string name_;
    BikeEventLog& log_;
};
