/*
 * Runs posted calls one at a time, in order, on a worker thread. Posters, the worker loop and
 * waiters in Run all share one mutex and one condition variable. Run posts a wrapper that sets a
 * done flag, then waits on that condition for at most kLimit before it aborts. RunNestedFor lets a
 * call already on the worker drain the queue until a deadline. QueueDispatcher forwards posts but
 * turns them into no-ops once it is destroyed, through a flag that outlives it.
 */
#include "FakeUiThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class QueueDispatcher : public UiDispatcher {
public:
    explicit QueueDispatcher(FakeUiThread& thread) : thread_(thread) {}
    // Each queued wrapper holds its own copy of the shared pointer, so the flag is still there for
    // them to read after the dispatcher is gone.
    ~QueueDispatcher() override { *alive_ = false; }

    void Post(std::function<void()> call) override
    {
        thread_.Post([alive = alive_, call = std::move(call)] {
            if (*alive)
                call();
        });
    }

private:
    FakeUiThread& thread_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

} // namespace

// thread_ is declared last, so the mutex, condition, queue and stopping flag are built before Loop
// starts to use them.
FakeUiThread::FakeUiThread() : thread_([this] { Loop(); }) {}

FakeUiThread::~FakeUiThread()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so the loop either sees it before it waits or is woken by the notify
        // below. Calls still queued are never run.
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void FakeUiThread::Post(std::function<void()> call)
{
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    changed_.notify_all();
}

void FakeUiThread::Run(std::function<void()> call)
{
    // Atomic because the worker sets it without holding mutex_, while the wait predicate here
    // reads it under the lock.
    auto done = std::make_shared<std::atomic<bool>>(false);
    Post([call = std::move(call), done] {
        call();
        *done = true;
    });
    std::unique_lock lock(mutex_);
    // RunNext notifies after every call, so this wakes once the wrapper has run. It fails only
    // when done is still false after kLimit, for example when the call blocks on a thread that is
    // itself waiting here.
    if (!changed_.wait_for(lock, kLimit, [&] { return done->load(); })) {
        std::fputs("FakeUiThread: a call on the user-interface thread did not return; deadlock?\n", stderr);
        std::abort();
    }
}

void FakeUiThread::RunNestedFor(std::chrono::milliseconds time)
{
    // Each RunNext waits no later than the deadline, so the loop ends soon after it even when
    // nothing is posted. A long call can still overrun it.
    const auto deadline = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < deadline)
        RunNext(deadline);
}

std::unique_ptr<UiDispatcher> FakeUiThread::MakeDispatcher()
{
    return std::make_unique<QueueDispatcher>(*this);
}

void FakeUiThread::Loop()
{
    // With no deadline the wait returns only when the queue is non-empty or the thread is
    // stopping, so this ends only on stopping.
    while (RunNext(std::nullopt)) {
    }
}

bool FakeUiThread::RunNext(std::optional<std::chrono::steady_clock::time_point> deadline)
{
    std::function<void()> call;
    {
        std::unique_lock lock(mutex_);
        const auto ready = [this] { return stopping_ || !calls_.empty(); };
        if (deadline)
            changed_.wait_until(lock, *deadline, ready);
        else
            changed_.wait(lock, ready);
        // A wait with a deadline can time out on an empty queue. Stopping wins over queued calls.
        if (stopping_ || calls_.empty())
            return false;
        call = std::move(calls_.front());
        calls_.pop_front();
    }
    // The call runs without the lock, so it can Post or re-enter RunNext through RunNestedFor.
    call();
    // Run waits on the same condition for its call to be done; taking the
    // lock once makes sure it is waiting or has seen the call done.
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
    return true;
}
