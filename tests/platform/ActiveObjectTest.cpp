/*
 * Tests ActiveObject together with its manager. LingeringLoop counts its runs and sleeps 30 ms
 * after being told to stop, so a join that returns early leaves ended_ false. RefusingManager
 * throws on every launch to show that Start absorbs a failed launch.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ActiveObject.h"
#include "ThreadAOManager.h"
#include "WaitFor.h"

namespace {

// Loops until asked to stop, then lingers a little before its thread ends,
// so that a join that does not wait for the end is seen.
class LingeringLoop : public ActiveObject {
public:
    using ActiveObject::ActiveObject;

    void Run() override
    {
        // Resets the flag on entry, so a run started after an earlier stop does not end at once.
        stop_ = false;
        ++runs_;
        while (!stop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ended_ = true;
    }
    void RequestStop() override { stop_ = true; }

    std::atomic<int> runs_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
};

class RefusingManager : public ActiveObjectManager {
public:
    bool Launch(ActiveObject&) override { throw ELaunchFailed(); }
    bool Join(ActiveObject&) override { return false; }
};

} // namespace

TEST(ActiveObjectTest, LaunchingTwiceRunsOneThreadAndJoinWaitsForItsEnd)
{
    ThreadAOManager manager;
    LingeringLoop loop(manager);
    EXPECT_FALSE(manager.Join(loop)); // never launched

    EXPECT_TRUE(manager.Launch(loop));
    // A second launch while the loop runs is refused; runs_ staying 1 confirms one thread.
    EXPECT_FALSE(manager.Launch(loop));
    ASSERT_TRUE(WaitFor([&] { return loop.runs_ == 1; }));
    loop.StopAndJoin();
    EXPECT_TRUE(loop.ended_);
    EXPECT_EQ(loop.runs_, 1);
    // Once joined, the manager has nothing left to join for this object.
    EXPECT_FALSE(manager.Join(loop));

    // Once joined it can run again.
    loop.ended_ = false;
    loop.Start();
    ASSERT_TRUE(WaitFor([&] { return loop.runs_ == 2; }));
    loop.StopAndJoin();
    EXPECT_TRUE(loop.ended_);
}

TEST(ActiveObjectTest, ManagerStopsAndJoinsWhatStillRunsWhenDestroyed)
{
    auto manager = std::make_unique<ThreadAOManager>();
    LingeringLoop loop(*manager);
    loop.Start();
    ASSERT_TRUE(WaitFor([&] { return loop.runs_ == 1; }));
    // Destroying the manager must stop and join the loop; ended_ shows the join waited through the
    // 30 ms linger.
    manager.reset();
    EXPECT_TRUE(loop.ended_);
}

TEST(ActiveObjectTest, StartWithoutAThreadLeavesTheLoopNotRunning)
{
    RefusingManager manager;
    LingeringLoop loop(manager);
    // The ELaunchFailed thrown by Launch must not leave Start, and Run never starts.
    EXPECT_NO_THROW(loop.Start());
    EXPECT_EQ(loop.runs_, 0);
}
