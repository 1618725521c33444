#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "BikeDataLogger.h"
#include "Mutex.h"
#include "TestObserver.h"
#include "Timer.h"

// The state machine of one bout: ready, armed, running, finished or stopped.
// It counts the seconds of a running bout on a one-second timer, tells the
// logger when to log, mark and stop, and reports every state change and
// every second to its observers. A test of several bouts reuses it.
//
// The fields change under the test's lock; observers are called after the
// lock is released, with the values taken under it, so that an observer may
// take a lock that comes before the test's in the lock order (the test
// controller's) on any thread. Operations return false, changing nothing,
// when refused in the current state.
class Test {
public:
    // startAwaited: the bout starts with a start event from the ergometer;
    // otherwise the start is entered into the logs by hand when the bout runs.
    Test(BikeDataLogger& logger, bool startAwaited);
    // Waits for a tick that is still running, so it must not be called while
    // holding a lock that an observer of a tick takes.
    ~Test();
    Test(const Test&) = delete;
    Test& operator=(const Test&) = delete;

    // Observers are added before the first arming and removed once the
    // reader and the timer have stopped; the list is walked without the lock.
    void AddObserver(TestObserver& observer);
    void RemoveObserver(TestObserver& observer);

    bool Reset();
    bool Arm();
    // False, staying armed, also when the timer cannot be started.
    bool Run();
    bool Stop();
    // Refused while running and outside 1 to 6000 seconds.
    bool SetDuration(std::int16_t seconds);
    // Called by the timer once a second.
    void Tick();
    std::uint8_t State() const;

private:
    void NotifyState(std::uint8_t state) const;
    void NotifyTick(std::int32_t seconds) const;

    std::uint8_t state_ = TestState::Ready;
    std::unique_ptr<Timer> timer_;
    BikeDataLogger& logger_;
    std::unique_ptr<Mutex> lock_;
    std::vector<TestObserver*> observers_;
    std::int16_t duration_ = 30;
    std::int16_t elapsed_ = 0;
    const bool startAwaited_;
};
