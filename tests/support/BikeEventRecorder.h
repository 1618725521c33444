#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "BikeObserver.h"

// One event as a listener heard it.
struct BikeEvent {
    std::string listener;
    char kind; // 'P' flywheel pulse, 'H' heart beat, 'S' start event
    std::uint32_t timeStamp;

    bool operator==(const BikeEvent&) const = default;
};

// A shared, thread-safe list of the events that its listeners heard, in the
// order they heard them.
class BikeEventLog {
public:
    void Add(BikeEvent event);
    std::vector<BikeEvent> Events() const;
    std::size_t Size() const;

private:
    mutable std::mutex mutex_;
    std::vector<BikeEvent> events_;
};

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
