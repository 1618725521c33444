/*
 * Supplies the default products of the factory and chooses between a built-in plain factory and
 * one installed at run time. Instance returns the installed factory when one is set, else a
 * function-local default. MakeTimer tries a MultiMediaTimer first and falls back to the protected
 * MakeWindowTimer. The window adapters and the dispatcher throw here, so only an installed factory
 * can make them.
 */
#include "SystemFactory.h"

#include <atomic>

#include "ComPortBInterface.h"
#include "Exception.h"
#include "MultiMediaTimer.h"
#include "RecursiveMutex.h"
#include "ThreadAOManager.h"

namespace {
// Not owned; null selects the plain factory. Instance reads it and SetInstance swaps it
// atomically.
std::atomic<SystemFactory*> installed{nullptr};
}

SystemFactory& SystemFactory::Instance()
{
    // Built on first use and kept until program exit, so references to it stay valid across
    // SetInstance calls.
    static SystemFactory plain;
    SystemFactory* factory = installed.load();
    return factory != nullptr ? *factory : plain;
}

SystemFactory* SystemFactory::SetInstance(SystemFactory* factory)
{
    return installed.exchange(factory);
}

std::unique_ptr<ActiveObjectManager> SystemFactory::MakeActiveObjectManager()
{
    return std::make_unique<ThreadAOManager>();
}

std::unique_ptr<Mutex> SystemFactory::MakeMutex()
{
    return std::make_unique<RecursiveMutex>();
}

std::unique_ptr<Timer> SystemFactory::MakeTimer(std::unique_ptr<TimerTask> task, std::int32_t intervalMs)
{
    try {
        // Leaves the task with us when the timer cannot be made.
        return std::make_unique<MultiMediaTimer>(std::move(task), intervalMs);
    } catch (...) {
        // Any exception reaches this fallback, not only an interval out of range.
        if (std::unique_ptr<Timer> fallback = MakeWindowTimer(std::move(task), intervalMs))
            return fallback;
        throw;
    }
}

std::unique_ptr<Timer> SystemFactory::MakeWindowTimer(std::unique_ptr<TimerTask>, std::int32_t)
{
    return nullptr;
}

std::unique_ptr<TestView> SystemFactory::MakeTestView()
{
    throw Exception("There is no test window to show the test.");
}

std::unique_ptr<TestUserInterface> SystemFactory::MakeTestUserInterface()
{
    throw Exception("There is no test window to ask the user.");
}

std::unique_ptr<UiDispatcher> SystemFactory::MakeUiDispatcher()
{
    throw Exception("There is no user-interface thread to hand work to.");
}

std::unique_ptr<BikeInterface> SystemFactory::MakeBikeInterface()
{
    return std::make_unique<ComPortBInterface>();
}
