/*
 * Runs a task periodically on one worker thread, made at the first Start and joined by the
 * destructor; Start and Stop only change flags under mutex_ and wake Loop, which sleeps to each
 * absolute deadline and runs the task unlocked.
 */
#include "MultiMediaTimer.h"

#include <system_error>

MultiMediaTimer::MultiMediaTimer(std::unique_ptr<TimerTask>&& task, std::int32_t intervalMs)
    : Timer(std::move(task), CheckedInterval(intervalMs)), period_(intervalMs)
{
}

MultiMediaTimer::~MultiMediaTimer()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

std::int32_t MultiMediaTimer::CheckedInterval(std::int32_t intervalMs)
{
    // Taken as unsigned, a negative interval such as -5 becomes 4294967291 and so fails the upper
    // bound.
    const auto period = static_cast<std::uint32_t>(intervalMs);
    if (period < kMinPeriod || period > kMaxPeriod)
        throw EIntervalOutOfRange();
    return intervalMs;
}

void MultiMediaTimer::Start()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_)
        return;
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread(&MultiMediaTimer::Loop, this);
        } catch (const std::system_error&) {
            throw ETimerInitError();
        }
    }
    running_ = true;
    // A new run number ends any wait on an earlier run's deadline, so a quick Stop then Start
    // counts from now.
    ++run_;
    nextDeadline_ = std::chrono::steady_clock::now() + period_;
    wake_.notify_all();
}

void MultiMediaTimer::Stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    wake_.notify_all();
}

std::chrono::steady_clock::time_point MultiMediaTimer::GetCurrentDeadline() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return currentDeadline_;
}

void MultiMediaTimer::Loop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
        if (!running_) {
            wake_.wait(lock, [this] { return quit_ || running_; });
            continue;
        }
        const std::uint64_t run = run_;
        const auto deadline = nextDeadline_;
        const bool interrupted = wake_.wait_until(
            lock, deadline, [this, run] { return quit_ || !running_ || run_ != run; });
        if (interrupted)
            continue;
        currentDeadline_ = deadline;
        // Each deadline follows from the last one, not from now: with 10 ms, ticks fall due at 10,
        // 20, 30 ms even if one of them runs late.
        nextDeadline_ = deadline + period_;
        // Released during the task so that Stop, Start and GetCurrentDeadline, also when called
        // from the task itself, do not block on it.
        lock.unlock();
        GetTask().Run();
        lock.lock();
    }
}
