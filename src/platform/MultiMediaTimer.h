#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "Timer.h"

// A periodic timer on a thread of its own that sleeps to absolute
// steady-clock deadlines: tick n is due at start + n × interval, so a slow
// tick delays only itself, never the ones after it.
//
// The task runs on the timer's thread. Stop does not wait for a tick that is
// running (the task may be waiting for a lock that the stopping thread holds,
// or be the one that stops the timer); it only guarantees that no further
// tick begins. The timer must not be destroyed by its own task.
class MultiMediaTimer : public Timer {
public:
    class EIntervalOutOfRange : public Exception {
    public:
        EIntervalOutOfRange() : Exception("Timer interval out of range") {}
    };

    // Intervals, in milliseconds, the timer accepts.
    static constexpr std::uint32_t kMinPeriod = 1;
    static constexpr std::uint32_t kMaxPeriod = 1000000;

    // Throws EIntervalOutOfRange (the task untouched) when the interval,
    // taken as unsigned, lies outside kMinPeriod..kMaxPeriod.
    MultiMediaTimer(std::unique_ptr<TimerTask>&& task, std::int32_t intervalMs);
    ~MultiMediaTimer() override;

    // Throws ETimerInitError when no thread can be had.
    void Start() override;
    void Stop() override;

    // The deadline of the tick now running; meant for the task.
    std::chrono::steady_clock::time_point GetCurrentDeadline() const;

private:
    static std::int32_t CheckedInterval(std::int32_t intervalMs);
    void Loop();

    const std::chrono::milliseconds period_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool running_ = false;
    bool quit_ = false;
    // Changes with every start, so that a loop waiting for the deadline of
    // an earlier run starts over.
    std::uint64_t run_ = 0;
    std::chrono::steady_clock::time_point nextDeadline_;
    std::chrono::steady_clock::time_point currentDeadline_;
    std::thread thread_;
};
