#pragma once

#include <QObject>

#include "UiDispatcher.h"

// Runs posted calls on the user-interface thread through Qt's event queue;
// calls still queued when it is destroyed are dropped with its context object.
class QtUiDispatcher final : public UiDispatcher {
public:
    QtUiDispatcher();
    void Post(std::function<void()> call) override;

private:
    QObject context_;
};
