#pragma once

#include <cstdint>

// The states of a test's bout.
namespace TestState {
inline constexpr std::uint8_t Ready = 1;
inline constexpr std::uint8_t Armed = 2;
inline constexpr std::uint8_t Running = 3;
inline constexpr std::uint8_t Finished = 4;
inline constexpr std::uint8_t Stopped = 5;
} // namespace TestState

// Hears a test's state changes and its running seconds, on the thread that
// caused them and without the test's lock held.
class TestObserver {
public:
    virtual ~TestObserver() = default;
    virtual void OnStateChanged(std::uint8_t state) = 0;
    virtual void OnTick(std::int32_t elapsedSeconds) = 0;
};
