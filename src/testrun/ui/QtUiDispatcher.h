#pragma once

#include "QueuedCalls.h"
#include "UiDispatcher.h"

// Runs posted calls on the user-interface thread through Qt's event queue;
// calls still queued when it is destroyed are dropped.
class QtUiDispatcher final : public UiDispatcher {
public:
    QtUiDispatcher();
    void Post(std::function<void()> call) override;

private:
    QueuedCalls calls_;
};
