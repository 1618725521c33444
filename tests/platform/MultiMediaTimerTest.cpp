/*
 * Tests MultiMediaTimer: intervals are checked against 1 to 1000000 when the timer is built;
 * deadlines advance on a fixed grid even after slow ticks; a task may stop its own timer; and Stop
 * does not deadlock while a tick waits for a lock the stopping thread holds.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "FunctionTask.h"
#include "MultiMediaTimer.h"
#include "RecursiveMutex.h"
#include "WaitFor.h"

namespace {

using namespace std::chrono_literals;

} // namespace

TEST(MultiMediaTimerTest, IntervalOutsideThePeriodRangeIsRefusedAndTheTaskKept)
{
    struct Case {
        std::int32_t interval;
        bool accepted;
    };
    // Each bound is tested from just inside and just outside.
    const Case cases[] = {{0, false}, {-1, false}, {1000001, false}, {1, true}, {1000, true}, {1000000, true}};
    for (const Case& c : cases) {
        auto task = MakeTask([] {});
        if (c.accepted) {
            MultiMediaTimer timer(std::move(task), c.interval);
            EXPECT_EQ(timer.GetInterval(), c.interval);
        } else {
            EXPECT_THROW(MultiMediaTimer(std::move(task), c.interval), MultiMediaTimer::EIntervalOutOfRange)
                << c.interval;
            // Even though the task was passed with std::move, a constructor that throws must not
            // take it.
            EXPECT_NE(task, nullptr) << "a refused timer must leave the task to its caller";
        }
    }
}

TEST(MultiMediaTimerTest, DeadlinesStayOnTheirGridThoughSomeTicksAreSlow)
{
    constexpr int kTicks = 100;
    constexpr auto kPeriod = 2ms;
    std::vector<std::chrono::steady_clock::time_point> deadlines;
    std::atomic<bool> early{false};
    std::atomic<int> done{0};
    // Set after construction; the task reads it only once Start has run it.
    MultiMediaTimer* self = nullptr;

    MultiMediaTimer timer(MakeTask([&] {
        const auto deadline = self->GetCurrentDeadline();
        if (std::chrono::steady_clock::now() < deadline)
            early = true;
        deadlines.push_back(deadline);
        // Every 25th tick sleeps three periods (6 ms), so the following deadlines are already
        // past. The grid check below shows they are not shifted by that delay.
        if (deadlines.size() % 25 == 0)
            std::this_thread::sleep_for(3 * kPeriod); // a slow tick
        if (deadlines.size() == kTicks)
            self->Stop();
        done = static_cast<int>(deadlines.size());
    }), static_cast<std::int32_t>(kPeriod.count()));
    self = &timer;

    timer.Start();
    ASSERT_TRUE(WaitFor([&] { return done == kTicks; }));
    // Waits ten periods after the last tick so that any extra tick would have appeared before the
    // count is checked.
    std::this_thread::sleep_for(10 * kPeriod);
    ASSERT_EQ(deadlines.size(), static_cast<std::size_t>(kTicks));
    EXPECT_FALSE(early);
    for (int n = 0; n < kTicks; ++n)
        EXPECT_EQ(deadlines[n] - deadlines[0], n * kPeriod) << "tick " << n;
}

TEST(MultiMediaTimerTest, TaskThatStopsItsOwnTimerReturnsAndNoTickFollows)
{
    std::atomic<int> ticks{0};
    std::atomic<bool> returned{false};
    MultiMediaTimer* self = nullptr;
    MultiMediaTimer timer(MakeTask([&] {
        ++ticks;
        // Stop called from inside the running task must return rather than wait for that same tick
        // to end.
        self->Stop();
        returned = true;
    }), 1);
    self = &timer;

    timer.Start();
    ASSERT_TRUE(WaitFor([&] { return returned.load(); }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ticks, 1);

    // Stopped timers start again, and stopping twice does nothing.
    timer.Stop();
    timer.Start();
    timer.Start();
    ASSERT_TRUE(WaitFor([&] { return ticks == 2; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ticks, 2);
}

TEST(MultiMediaTimerTest, StopUnderALockTheTickWaitsForDoesNotDeadlock)
{
    RecursiveMutex lock;
    std::atomic<int> ticks{0};
    std::atomic<bool> waiting{false};
    MultiMediaTimer timer(MakeTask([&] {
        waiting = true;
        MutexLock hold(lock);
        ++ticks;
    }), 1);

    {
        MutexLock hold(lock);
        timer.Start();
        ASSERT_TRUE(WaitFor([&] { return waiting.load(); }));
        // Stop must not wait for the pending tick to finish while this thread holds the lock that
        // tick needs, or neither could go on.
        timer.Stop(); // the tick is waiting for our lock
    }
    // Once the lock is released, the waiting tick completes, and no tick follows the Stop.
    ASSERT_TRUE(WaitFor([&] { return ticks == 1; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ticks, 1);
}
