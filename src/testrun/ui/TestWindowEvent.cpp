/*
 * Turns test-run messages into Qt events for the test window. Post queues an event and returns at
 * once. Send delivers directly on the target's thread; from another thread it posts the event and
 * blocks on a promise that the event's destructor fulfils. The open window's pointer is kept in an
 * atomic.
 */
#include "TestWindowEvent.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <atomic>

#include "QueueHandOff.h"

namespace {
std::atomic<QObject*> openTestWindow{nullptr};
}

TestWindowEvent::TestWindowEvent(int message, std::int64_t wParam, std::int64_t lParam)
    : QEvent(static_cast<QEvent::Type>(message)), wParam_(wParam), lParam_(lParam)
{
}

TestWindowEvent::~TestWindowEvent()
{
    MarkTaken(this);
    // The promise is set whenever the event is destroyed, handled or not, so a waiting Send also
    // returns if the window goes away first.
    if (reply_)
        reply_->set_value();
}

TestWindowEvent* TestWindowEvent::Take(QEvent* event)
{
    MarkTaken(event);
    return dynamic_cast<TestWindowEvent*>(event);
}

void TestWindowEvent::Post(QObject& target, std::unique_ptr<TestWindowEvent> event)
{
    MarkQueued(event.get());
    QCoreApplication::postEvent(&target, event.release());
}

void TestWindowEvent::Send(QObject& target, std::unique_ptr<TestWindowEvent> event)
{
    if (QThread::currentThread() == target.thread()) {
        // On the target's own thread the event is handled before sendEvent returns, so no promise
        // is needed; the unique_ptr frees it on return.
        QCoreApplication::sendEvent(&target, event.get());
        return;
    }
    event->reply_ = std::make_unique<std::promise<void>>();
    std::future<void> handled = event->reply_->get_future();
    MarkQueued(event.get());
    QCoreApplication::postEvent(&target, event.release());
    // Qt deletes a posted event once it has been delivered, which runs the destructor that
    // releases this wait.
    handled.wait();
}

QObject* OpenTestWindow()
{
    return openTestWindow.load();
}

void SetOpenTestWindow(QObject* window)
{
    openTestWindow.store(window);
}
