#include "Test.h"

#include <algorithm>

#include "SystemFactory.h"
#include "TimerTask.h"

namespace {

constexpr std::int32_t kTickIntervalMs = 1000;
constexpr std::int16_t kMaxDuration = 6000;

// The one-second task of a test's timer.
class TestTickingTask final : public TimerTask {
public:
    explicit TestTickingTask(Test& test) : test_(test) {}
    void Run() override { test_.Tick(); }

private:
    Test& test_;
};

} // namespace

Test::Test(BikeDataLogger& logger, bool startAwaited)
    : timer_(SystemFactory::Instance().MakeTimer(std::make_unique<TestTickingTask>(*this), kTickIntervalMs)),
      logger_(logger),
      lock_(SystemFactory::Instance().MakeMutex()),
      startAwaited_(startAwaited)
{
    logger_.Clear();
}

Test::~Test()
{
    // Destroying the timer waits for a tick in progress, which may need the
    // lock, so the lock outlives it.
    timer_->Stop();
    timer_.reset();
}

void Test::AddObserver(TestObserver& observer)
{
    MutexLock hold(*lock_);
    observers_.push_back(&observer);
}

void Test::RemoveObserver(TestObserver& observer)
{
    MutexLock hold(*lock_);
    std::erase(observers_, &observer);
}

bool Test::Reset()
{
    {
        MutexLock hold(*lock_);
        if (state_ == TestState::Armed || state_ == TestState::Running)
            return false;
        elapsed_ = 0;
        logger_.Clear();
        state_ = TestState::Ready;
    }
    NotifyState(TestState::Ready);
    return true;
}

bool Test::Arm()
{
    {
        MutexLock hold(*lock_);
        if (state_ != TestState::Ready)
            return false;
        logger_.Start(startAwaited_);
        state_ = TestState::Armed;
    }
    NotifyState(TestState::Armed);
    return true;
}

bool Test::Run()
{
    std::int16_t elapsed = 0;
    {
        MutexLock hold(*lock_);
        if (state_ != TestState::Armed)
            return false;
        // The timer first: when it cannot run, the bout has not started and
        // the logs must not say it has. Its first tick waits for the lock.
        try {
            timer_->Start();
        } catch (const Timer::ETimerInitError&) {
            return false;
        }
        if (!startAwaited_)
            logger_.MarkManualStart();
        state_ = TestState::Running;
        elapsed = elapsed_;
    }
    NotifyState(TestState::Running);
    NotifyTick(elapsed);
    return true;
}

bool Test::Stop()
{
    {
        MutexLock hold(*lock_);
        if (state_ != TestState::Armed && state_ != TestState::Running)
            return false;
        logger_.Stop();
        timer_->Stop();
        state_ = TestState::Stopped;
    }
    NotifyState(TestState::Stopped);
    return true;
}

bool Test::SetDuration(std::int16_t seconds)
{
    MutexLock hold(*lock_);
    if (state_ == TestState::Running || seconds < 1 || seconds > kMaxDuration)
        return false;
    duration_ = seconds;
    return true;
}

void Test::Tick()
{
    std::int16_t elapsed = 0;
    bool finished = false;
    {
        MutexLock hold(*lock_);
        if (state_ != TestState::Running)
            return;
        elapsed = ++elapsed_;
        if (elapsed_ == duration_) {
            logger_.Stop();
            timer_->Stop();
            state_ = TestState::Finished;
            finished = true;
        }
    }
    NotifyTick(elapsed);
    if (finished)
        NotifyState(TestState::Finished);
}

std::uint8_t Test::State() const
{
    MutexLock hold(*lock_);
    return state_;
}

// Each walk keeps its own position: a tick and a command may notify at once.
void Test::NotifyState(std::uint8_t state) const
{
    for (TestObserver* observer : observers_)
        observer->OnStateChanged(state);
}

void Test::NotifyTick(std::int32_t seconds) const
{
    for (TestObserver* observer : observers_)
        observer->OnTick(seconds);
}
