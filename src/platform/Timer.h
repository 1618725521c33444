#pragma once

#include <cstdint>
#include <memory>

#include "Exception.h"
#include "TimerTask.h"

// Runs its task once per interval while started. Start and Stop may be
// repeated; starting a started timer or stopping a stopped one does nothing.
class Timer {
public:
    // Start cannot make the timer run (no thread can be had).
    class ETimerInitError : public Exception {
    public:
        ETimerInitError() : Exception("The timer could not be started") {}
    };

    // The task is taken over only when construction succeeds (the rvalue
    // reference is moved from in the member initialiser, after every
    // argument check of a derived class), so a caller can hand the same task
    // to another timer when this one cannot be made.
    Timer(std::unique_ptr<TimerTask>&& task, std::int32_t intervalMs)
        : intervalMs_(intervalMs), task_(std::move(task))
    {
    }
    virtual ~Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    virtual void Start() = 0;
    virtual void Stop() = 0;

    std::int32_t GetInterval() const { return intervalMs_; }

protected:
    TimerTask& GetTask() const { return *task_; }

private:
    std::int32_t intervalMs_;
    std::unique_ptr<TimerTask> task_;
};
