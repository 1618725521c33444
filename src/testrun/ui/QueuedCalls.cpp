#include "QueuedCalls.h"

#include <QCoreApplication>
#include <QEvent>

#include "QueueHandOff.h"

namespace {

const QEvent::Type kCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// The call is made whole before the event is queued, so the hand-off mark
// covers all of it.
class CallEvent final : public QEvent {
public:
    explicit CallEvent(std::function<void()> call) : QEvent(kCallEvent), call_(std::move(call)) {}
    ~CallEvent() override { MarkTaken(this); }
    void Run() const { call_(); }

private:
    std::function<void()> call_;
};

} // namespace

void QueuedCalls::Post(std::function<void()> call)
{
    auto* event = new CallEvent(std::move(call));
    MarkQueued(event);
    QCoreApplication::postEvent(this, event);
}

bool QueuedCalls::event(QEvent* event)
{
    MarkTaken(event);
    if (event->type() != kCallEvent)
        return QObject::event(event);
    static_cast<CallEvent*>(event)->Run();
    return true;
}
