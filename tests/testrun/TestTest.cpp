/*
 * Exercises the bout lifecycle of ::Test: which calls each state accepts, the state and tick
 * events it reports to observers, when the shared BikeDataLogger records pulses and the start
 * marker, and how it behaves across threads. The fixture builds each Test on one logger and keeps
 * the ManualTimer the factory handed out, so a test advances the seconds by calling Tick on it.
 * TestEventRecorder turns each notification into a "state N" or "tick N" string. Across these
 * tests, Arm reports state 2, Run reports state 3 and tick 0, a finish reports state 4, Stop
 * reports state 5 and Reset reports state 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BikeDataLogger.h"
#include "RecursiveMutex.h"
#include "Test.h"
#include "TestEventRecorder.h"
#include "TestSystemFactory.h"
#include "WaitFor.h"

namespace {

using Events = std::vector<std::string>;

class TestTest : public ::testing::Test {
protected:
    ::Test& Make(bool startAwaited)
    {
        // The new Test is built before the assignment destroys any earlier one. The view is added
        // to each new Test, so a test that calls Make repeatedly must clear the recorder itself.
        test = std::make_unique<::Test>(logger, startAwaited);
        // Read straight after construction so that it names the timer this Test took from the
        // factory; ticking it is how the tests advance a running bout.
        timer = factory.LastTimer();
        test->AddObserver(view);
        return *test;
    }

    FlyWheelLog FlywheelLog() const
    {
        // These tests compare only the flywheel log; the heart-rate copy is dropped.
        FlyWheelLog flywheel;
        HeartRateLog beats;
        logger.CopyLogs(flywheel, beats);
        return flywheel;
    }

    TestSystemFactory factory;
    BikeDataLogger logger{factory.MakeMutex()};
    TestEventRecorder view;
    std::unique_ptr<::Test> test;
    ManualTimer* timer = nullptr;
};

// Calls back into the test from another thread while it is notified; that
// thread would wait forever if the test still held its lock.
class CrossThreadResetter : public TestObserver {
public:
    explicit CrossThreadResetter(::Test& test) : test_(test) {}
    void OnStateChanged(std::uint8_t state) override
    {
        if (state != TestState::Finished)
            return;
        // Reset runs on a second thread while this notification is still on the stack. Reached
        // reports whether that Reset completed within two seconds, and the join keeps the thread
        // from outliving the observer.
        std::thread other([this] { resetDone_ = test_.Reset(); });
        reached_ = WaitFor([this] { return resetDone_.load(); }, std::chrono::seconds(2));
        other.join();
    }
    void OnTick(std::int32_t) override {}
    bool Reached() const { return reached_; }

private:
    ::Test& test_;
    std::atomic<bool> resetDone_{false};
    bool reached_ = false;
};

} // namespace

TEST_F(TestTest, BoutRunsForItsDurationAndFinishes)
{
    Make(true);
    ASSERT_TRUE(test->SetDuration(3));
    ASSERT_TRUE(test->Arm());
    ASSERT_TRUE(test->Run());
    // Run already reported tick 0. Timer ticks report 1 to 3, and the third reaches the duration
    // of 3 and finishes the bout in the same call, so the fourth timer tick adds nothing.
    for (int tick = 0; tick < 4; ++tick)
        timer->Tick();
    test->Tick(); // a late tick changes nothing
    EXPECT_EQ(view.Events(), (Events{"state 2", "state 3", "tick 0", "tick 1", "tick 2", "tick 3", "state 4"}));
    EXPECT_FALSE(timer->IsRunning());
    logger.OnFlywheelPulse(5);
    EXPECT_TRUE(FlywheelLog().empty()) << "logging ends with the bout";
}

TEST_F(TestTest, OperationsAreRefusedOutsideTheirStates)
{
    Make(false);
    struct Step {
        const char* what;
        std::function<bool()> op;
        bool accepted;
    };
    // The steps run in order on one Test, so each result depends on the state the earlier steps
    // left. Durations from 1 to 6000 are taken while ready or stopped and refused while running.
    // Reset is refused while armed or running.
    const std::vector<Step> steps{
        {"run before arming", [&] { return test->Run(); }, false},
        {"stop while ready", [&] { return test->Stop(); }, false},
        {"duration 0", [&] { return test->SetDuration(0); }, false},
        {"duration 6001", [&] { return test->SetDuration(6001); }, false},
        {"duration -1", [&] { return test->SetDuration(-1); }, false},
        {"duration 6000", [&] { return test->SetDuration(6000); }, true},
        {"reset while ready", [&] { return test->Reset(); }, true},
        {"arm", [&] { return test->Arm(); }, true},
        {"arm twice", [&] { return test->Arm(); }, false},
        {"pulse while armed", [&] { logger.OnFlywheelPulse(10); return true; }, true},
        {"reset while armed", [&] { return test->Reset(); }, false},
        {"run", [&] { return test->Run(); }, true},
        {"run twice", [&] { return test->Run(); }, false},
        {"arm while running", [&] { return test->Arm(); }, false},
        {"reset while running", [&] { return test->Reset(); }, false},
        {"duration while running", [&] { return test->SetDuration(10); }, false},
        {"stop", [&] { return test->Stop(); }, true},
        {"stop twice", [&] { return test->Stop(); }, false},
        {"run after a stop", [&] { return test->Run(); }, false},
        {"duration after a stop", [&] { return test->SetDuration(2); }, true},
    };
    for (const Step& step : steps)
        EXPECT_EQ(step.op(), step.accepted) << step.what;
    // The 10 was logged by the pulse while armed. The -2 is the start marker that Run writes
    // itself, because this Test was made without an awaited start.
    EXPECT_EQ(FlywheelLog(), (FlyWheelLog{10, -2})) << "a refused reset keeps the logs";

    // A restart clears the logs and counts from 0 again, to the new duration.
    ASSERT_TRUE(test->Reset());
    EXPECT_TRUE(FlywheelLog().empty());
    ASSERT_TRUE(test->Arm());
    ASSERT_TRUE(test->Run());
    timer->Tick();
    timer->Tick();
    // Refused steps report nothing. The duration of 2, set after the stop, is what lets the second
    // bout finish with state 4 after two timer ticks.
    EXPECT_EQ(view.Events(), (Events{"state 1", "state 2", "state 3", "tick 0", "state 5", "state 1", "state 2",
                                     "state 3", "tick 0", "tick 1", "tick 2", "state 4"}));
}

TEST_F(TestTest, StopWhileArmedGivesNoTickAndRemovedObserversHearNothing)
{
    Make(true);
    TestEventRecorder removed;
    // Adding the same observer twice and removing it once must leave it hearing nothing.
    test->AddObserver(removed);
    test->AddObserver(removed);
    test->RemoveObserver(removed);
    ASSERT_TRUE(test->Arm());
    ASSERT_TRUE(test->Stop());
    // A bout stopped while armed never started its timer, so ticking it returns false and nothing
    // reaches the view.
    EXPECT_FALSE(timer->Tick());
    EXPECT_EQ(view.Events(), (Events{"state 2", "state 5"}));
    EXPECT_TRUE(removed.Events().empty());
}

TEST_F(TestTest, ManualStartIsLoggedBeforeRunningIsReported)
{
    for (const bool startAwaited : {false, true}) {
        SCOPED_TRACE(startAwaited ? "start awaited" : "no start awaited");
        Make(startAwaited);
        // Preset to 99 so that a snapshot that was never taken cannot pass as an empty log.
        FlyWheelLog atRunning{99};
        struct Snapshot : TestObserver {
            std::function<void()> take;
            void OnStateChanged(std::uint8_t state) override
            {
                if (state == TestState::Running)
                    take();
            }
            void OnTick(std::int32_t) override {}
        } snapshot;
        snapshot.take = [&] { atRunning = FlywheelLog(); };
        test->AddObserver(snapshot);
        ASSERT_TRUE(test->Arm());
        logger.OnFlywheelPulse(7);
        ASSERT_TRUE(test->Run());
        // With an awaited start, Run adds no marker; otherwise its -2 is already in the log at the
        // moment Running is reported.
        EXPECT_EQ(atRunning, startAwaited ? FlyWheelLog{7} : (FlyWheelLog{7, -2}));
        // Destroys the Test while the snapshot observer it notifies still exists, before that
        // observer leaves scope at the end of the iteration.
        test.reset();
    }
}

TEST_F(TestTest, RunStaysArmedWhenTheTimerCannotStart)
{
    Make(false);
    ASSERT_TRUE(test->Arm());
    // With the timer refusing to start, Run reports failure and leaves the Test armed, which is
    // why the second Run is accepted.
    timer->FailStarts(true);
    EXPECT_FALSE(test->Run());
    EXPECT_TRUE(FlywheelLog().empty()) << "no start marker for a bout that did not start";
    timer->FailStarts(false);
    EXPECT_TRUE(test->Run());
    EXPECT_EQ(FlywheelLog(), FlyWheelLog{-2});
    // The failed Run reported no state change, so only one state 3 and one tick 0 appear.
    EXPECT_EQ(view.Events(), (Events{"state 2", "state 3", "tick 0"}));
}

TEST_F(TestTest, ObserversAreCalledWithoutTheLockHeld)
{
    Make(true);
    CrossThreadResetter resetter(*test);
    test->AddObserver(resetter);
    ASSERT_TRUE(test->SetDuration(1));
    ASSERT_TRUE(test->Arm());
    ASSERT_TRUE(test->Run());
    timer->Tick();
    EXPECT_TRUE(resetter.Reached());
    // The Reset made on the other thread adds the final state 1 after the finish.
    EXPECT_EQ(view.Events(), (Events{"state 2", "state 3", "tick 0", "tick 1", "state 4", "state 1"}));
}

TEST_F(TestTest, StopRacingTheLastTickEndsInExactlyOneState)
{
    for (int run = 0; run < 1000; ++run) {
        // The recorder is shared by every Test this loop makes, so each run starts with it empty.
        view.Clear();
        Make(true);
        ASSERT_TRUE(test->SetDuration(1));
        ASSERT_TRUE(test->Arm());
        ASSERT_TRUE(test->Run());
        std::atomic<bool> ready{false};
        std::atomic<bool> go{false};
        // The ready and go spins bring the final tick and the Stop below as close together as the
        // two threads allow.
        std::thread ticker([&] {
            ready = true;
            while (!go) {
            }
            timer->Tick();
        });
        while (!ready) {
        }
        go = true;
        const bool stopped = test->Stop();
        ticker.join();

        const Events events = view.Events();
        const auto finished = std::count(events.begin(), events.end(), "state 4");
        const auto stoppedStates = std::count(events.begin(), events.end(), "state 5");
        // Whichever call wins, exactly one ending is reported. Stop returns true only when it
        // produced state 5, and tick 1 appears only together with a finish.
        ASSERT_EQ(finished + stoppedStates, 1) << "run " << run;
        ASSERT_EQ(stoppedStates == 1, stopped) << "run " << run;
        ASSERT_EQ(std::count(events.begin(), events.end(), "tick 1"), finished) << "run " << run;
    }
}

TEST(TestTimerTest, DestroyingTheTestWaitsForATickInProgress)
{
    // The program's own one-second timer, on its own thread.
    struct SlowObserver : TestObserver {
        void OnStateChanged(std::uint8_t state) override { lastState = state; }
        void OnTick(std::int32_t seconds) override
        {
            if (seconds != 1)
                return;
            // The 100 ms sleep inside tick 1 keeps the timer thread busy while the Test is
            // destroyed. The finish can only be reported after the sleep, so Finished as the last
            // state shows the destructor waited.
            inTick = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::atomic<bool> inTick{false};
        std::atomic<std::uint8_t> lastState{0};
    } observer;
    // Built without a TestSystemFactory, so the ticks come from a real thread and have to be
    // waited for.
    BikeDataLogger logger(std::make_unique<RecursiveMutex>());
    auto test = std::make_unique<::Test>(logger, true);
    test->AddObserver(observer);
    ASSERT_TRUE(test->SetDuration(1));
    ASSERT_TRUE(test->Arm());
    ASSERT_TRUE(test->Run());
    // Resets only once tick 1 has entered the observer.
    ASSERT_TRUE(WaitFor([&] { return observer.inTick.load(); }));
    test.reset();
    EXPECT_EQ(observer.lastState, TestState::Finished) << "the tick ran to its end before the test went";
}
