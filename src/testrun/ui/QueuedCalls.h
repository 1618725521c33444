#pragma once

#include <QObject>

#include <functional>

// Runs calls on the thread this object lives on, through Qt's event queue,
// in the order of posting. Calls still queued when it is destroyed are
// dropped. Post may be called from any thread.
class QueuedCalls final : public QObject {
public:
    void Post(std::function<void()> call);

protected:
    bool event(QEvent* event) override;
};
