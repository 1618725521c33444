#pragma once

#include <cstdint>
#include <memory>

#include "ManualTimer.h"
#include "QtSystemFactory.h"
#include "ScriptedBikeInterface.h"

// The program's factory with a scripted ergometer (or, with useSerialPort,
// the serial port of the settings) and manual bout timers, installed for its
// lifetime.
class WindowTestFactory : public QtSystemFactory {
public:
    WindowTestFactory() : previous_(SetInstance(this)) {}
    ~WindowTestFactory() override { SetInstance(previous_); }

    std::unique_ptr<BikeInterface> MakeBikeInterface() override
    {
        if (useSerialPort)
            return QtSystemFactory::MakeBikeInterface();
        auto made = std::make_unique<ScriptedBikeInterface>();
        bike = made.get();
        return made;
    }
    std::unique_ptr<Timer> MakeTimer(std::unique_ptr<TimerTask> task, std::int32_t intervalMs) override
    {
        auto made = std::make_unique<ManualTimer>(std::move(task), intervalMs);
        timer = made.get();
        return made;
    }

    ScriptedBikeInterface* bike = nullptr;
    ManualTimer* timer = nullptr;
    bool useSerialPort = false;

private:
    SystemFactory* previous_;
};
