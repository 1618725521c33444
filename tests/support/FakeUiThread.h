#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "UiDispatcher.h"

// A thread that plays the user-interface thread: it runs posted calls one at
// a time, in order. A call may keep running the queue for a while, as the
// event loop of a modal message box or dialog does. A call that does not
// come back in time ends the test program with a message, so that a
// deadlock fails the test at once instead of hanging it.
class FakeUiThread {
public:
    static constexpr std::chrono::milliseconds kLimit{5000};

    FakeUiThread();
    // Runs nothing more of the queue; waits for the call in progress.
    ~FakeUiThread();
    FakeUiThread(const FakeUiThread&) = delete;
    FakeUiThread& operator=(const FakeUiThread&) = delete;

    void Post(std::function<void()> call);
    // Runs the call on this thread after the ones queued before it and waits
    // until it has returned.
    void Run(std::function<void()> call);
    // Only in a call on this thread: runs posted calls for the given time.
    void RunNestedFor(std::chrono::milliseconds time);
    // Posts here; calls still queued when it is destroyed are dropped.
    // Destroy it on this thread.
    std::unique_ptr<UiDispatcher> MakeDispatcher();

private:
    void Loop();
    // Runs the next call, waiting for one until the deadline (none: for as
    // long as it takes); false when there was none or the thread is stopping.
    bool RunNext(std::optional<std::chrono::steady_clock::time_point> deadline);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> calls_;
    bool stopping_ = false;
    std::thread thread_;
};
