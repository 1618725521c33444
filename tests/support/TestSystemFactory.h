#pragma once

#include <cstdint>
#include <memory>

#include "ManualTimer.h"
#include "SystemFactory.h"

// Installs itself as the program-wide factory for its lifetime and makes
// manual timers; threads and locks are the real ones. Tests that need more
// (a scripted ergometer, recording views) derive from it.
class TestSystemFactory : public SystemFactory {
public:
    TestSystemFactory() : previous_(SetInstance(this)) {}
    ~TestSystemFactory() override { SetInstance(previous_); }

    std::unique_ptr<Timer> MakeTimer(std::unique_ptr<TimerTask> task, std::int32_t intervalMs) override
    {
        auto timer = std::make_unique<ManualTimer>(std::move(task), intervalMs);
        lastTimer_ = timer.get();
        return timer;
    }

    // The timer made last; it belongs to whoever asked for it.
    ManualTimer* LastTimer() const { return lastTimer_; }

private:
    SystemFactory* previous_;
    ManualTimer* lastTimer_ = nullptr;
};
