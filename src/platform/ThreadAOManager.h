#pragma once

#include <map>
#include <thread>

#include "ActiveObjectManager.h"

// One std::thread per launched object. Used from one thread only (the owner
// of the objects), so the map needs no lock.
class ThreadAOManager : public ActiveObjectManager {
public:
    ThreadAOManager() = default;
    // Stops and joins whatever still runs, so that no loop outlives it.
    ~ThreadAOManager() override;
    ThreadAOManager(const ThreadAOManager&) = delete;
    ThreadAOManager& operator=(const ThreadAOManager&) = delete;

    bool Launch(ActiveObject& object) override;
    bool Join(ActiveObject& object) override;

private:
    std::map<ActiveObject*, std::thread> threads_;
};
