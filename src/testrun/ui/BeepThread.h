#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "Beeper.h"

// Gives single beeps after a delay on a thread of its own, so that the rest
// countdown never holds up the window. Every SetBeep gives exactly one beep,
// in the order of the calls, also when it arrives during another beep.
class BeepThread {
public:
    // The beeper is not owned; it is used on this object's thread.
    explicit BeepThread(Beeper& beeper);
    // Terminates: beeps still waiting are dropped, a beep that is sounding
    // ends first.
    ~BeepThread();
    BeepThread(const BeepThread&) = delete;
    BeepThread& operator=(const BeepThread&) = delete;

    // One beep of the frequency and duration, the delay after the beep
    // before it (or after the call, when nothing is waiting). Returns at once.
    void SetBeep(std::int32_t frequencyHz, std::int32_t durationMs, std::int32_t delayMs);

private:
    struct Request {
        std::int32_t frequencyHz;
        std::int32_t durationMs;
        std::int32_t delayMs;
    };

    void Execute();

    Beeper& beeper_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> requests_;
    bool terminated_ = false;
    std::thread thread_;
};
