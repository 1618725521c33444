/*
 * Queues beep requests under one mutex and plays them one at a time on a worker thread; the
 * destructor sets the flag, wakes the worker and joins it.
 */
#include "BeepThread.h"

BeepThread::BeepThread(Beeper& beeper) : beeper_(beeper), thread_([this] { Execute(); }) {}

BeepThread::~BeepThread()
{
    {
        std::lock_guard<std::mutex> hold(mutex_);
        terminated_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void BeepThread::SetBeep(std::int32_t frequencyHz, std::int32_t durationMs, std::int32_t delayMs)
{
    {
        std::lock_guard<std::mutex> hold(mutex_);
        requests_.push_back({frequencyHz, durationMs, delayMs});
    }
    wake_.notify_all();
}

void BeepThread::Execute()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Termination is checked before any request, so requests still queued when the object is
        // destroyed are dropped.
        wake_.wait(lock, [this] { return terminated_ || !requests_.empty(); });
        if (terminated_)
            return;
        const Request request = requests_.front();
        requests_.pop_front();
        // The delay ends early only when the thread is terminated.
        if (wake_.wait_for(lock, std::chrono::milliseconds(std::max(request.delayMs, 0)),
                           [this] { return terminated_; }))
            return;
        // The lock is released while the tone sounds, so SetBeep never waits for a beep in
        // progress.
        lock.unlock();
        beeper_.Beep(request.frequencyHz, request.durationMs);
        lock.lock();
    }
}
