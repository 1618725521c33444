#pragma once

#include <functional>

// Hands work to the user-interface thread. Work that ends on another thread
// and needs the user or the data manager (a finished bout on the timer
// thread) goes through it, so that no thread waits for the user-interface
// thread while holding a lock that thread may need.
class UiDispatcher {
public:
    // Pending calls are dropped; destroy it on the user-interface thread.
    virtual ~UiDispatcher() = default;
    // Runs the call later on the user-interface thread, in the order of
    // posting; returns at once. Callable from any thread.
    virtual void Post(std::function<void()> call) = 0;
};
