#pragma once

#include <cstdint>

// Hears a test's state changes and its running seconds.
class TestObserver {
public:
    virtual ~TestObserver() = default;
    // 1 ready, 2 armed, 3 running, 4 finished, 5 stopped.
    virtual void OnStateChanged(std::uint8_t state) = 0;
    virtual void OnTick(std::int32_t elapsedSeconds) = 0;
};
