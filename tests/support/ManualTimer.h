#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Timer.h"

// A timer that ticks only when a test says so, on the test's thread.
class ManualTimer final : public Timer {
public:
    ManualTimer(std::unique_ptr<TimerTask>&& task, std::int32_t intervalMs)
        : Timer(std::move(task), intervalMs)
    {
    }

    void Start() override
    {
        if (failStarts_)
            throw ETimerInitError();
        running_ = true;
    }
    void Stop() override { running_ = false; }
    bool IsRunning() const { return running_; }
    // Makes Start fail as a timer without a thread does.
    void FailStarts(bool fail) { failStarts_ = fail; }

    // Runs the task as the end of a period would: only while started.
    // Returns whether it ran.
    bool Tick()
    {
        if (!running_)
            return false;
        GetTask().Run();
        return true;
    }

private:
    std::atomic<bool> running_{false};
    std::atomic<bool> failStarts_{false};
};
