#pragma once

#include "UiDispatcher.h"

// Runs every call at once on the posting thread: a test's own thread plays
// the user-interface thread.
class DirectDispatcher : public UiDispatcher {
public:
    void Post(std::function<void()> call) override { call(); }
};
