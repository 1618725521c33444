#pragma once

#include <cstdint>
#include <memory>

#include "ActiveObjectManager.h"
#include "BikeInterface.h"
#include "Mutex.h"
#include "TestUserInterface.h"
#include "TestView.h"
#include "Timer.h"
#include "UiDispatcher.h"

// Makes the threads, locks, timers, ergometer connections and window
// adapters of the test run, so that the test logic depends only on their
// interfaces. One program-wide instance; the user interface installs its own
// (which adds the window adapters and the window timer) at start-up, and
// tests install one that hands out manual timers and scripted devices.
// Everything made belongs to the caller.
class SystemFactory {
public:
    // The installed factory, or the plain one when none is installed.
    static SystemFactory& Instance();
    // Installs a factory (not owned; null for the plain one again) and
    // returns the one installed before.
    static SystemFactory* SetInstance(SystemFactory* factory);

    SystemFactory() = default;
    virtual ~SystemFactory() = default;
    SystemFactory(const SystemFactory&) = delete;
    SystemFactory& operator=(const SystemFactory&) = delete;

    virtual std::unique_ptr<ActiveObjectManager> MakeActiveObjectManager();
    // A re-entrant lock.
    virtual std::unique_ptr<Mutex> MakeMutex();
    // A MultiMediaTimer; when one cannot be made (an interval out of its
    // range), the window timer with the same task and interval.
    virtual std::unique_ptr<Timer> MakeTimer(std::unique_ptr<TimerTask> task, std::int32_t intervalMs);
    // Adapters on the open test window; only the user interface makes them.
    virtual std::unique_ptr<TestView> MakeTestView();
    virtual std::unique_ptr<TestUserInterface> MakeTestUserInterface();
    // Hands work to the user-interface thread; only the user interface
    // makes it.
    virtual std::unique_ptr<UiDispatcher> MakeUiDispatcher();
    // The connection to the ergometer on the port of the settings.
    virtual std::unique_ptr<BikeInterface> MakeBikeInterface();

protected:
    // The fallback timer; the user interface's ticks on its own thread.
    // Null when there is none (no user interface): MakeTimer then raises
    // again the error that stopped the MultiMediaTimer.
    virtual std::unique_ptr<Timer> MakeWindowTimer(std::unique_ptr<TimerTask> task, std::int32_t intervalMs);
};
