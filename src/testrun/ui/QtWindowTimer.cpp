/*
 * Wraps a QTimer that lives on the application's thread; Start and Stop flip an atomic flag, then
 * bring the QTimer in line, directly on its thread or queued from others.
 */
#include "QtWindowTimer.h"

#include <QCoreApplication>
#include <QThread>


QtWindowTimer::QtWindowTimer(std::unique_ptr<TimerTask>&& task, std::int32_t intervalMs)
    : Timer(std::move(task), intervalMs)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMs > 0 ? intervalMs : 0);
    if (QCoreApplication* app = QCoreApplication::instance(); app != nullptr && timer_.thread() != app->thread()) {
        timer_.moveToThread(app->thread());
        applier_.moveToThread(app->thread());
    }
    // With the timer itself as context, the lambda runs on the timer's thread.
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { OnTimeout(); });
}

QtWindowTimer::~QtWindowTimer()
{
    running_ = false;
    timer_.stop();
}

void QtWindowTimer::Start()
{
    // A repeated Start or Stop changes nothing and queues nothing.
    if (running_.exchange(true))
        return;
    ApplySoon();
}

void QtWindowTimer::Stop()
{
    if (!running_.exchange(false))
        return;
    ApplySoon();
}

void QtWindowTimer::ApplySoon()
{
    if (QThread::currentThread() == timer_.thread()) {
        Apply();
        return;
    }
    applier_.Post([this] { Apply(); });
}

void QtWindowTimer::Apply()
{
    // Uses the flag as it is when Apply runs, so a queued Start overtaken by a Stop leaves the
    // timer stopped.
    const bool run = running_ && GetInterval() > 0;
    if (run && !timer_.isActive())
        timer_.start();
    else if (!run && timer_.isActive())
        timer_.stop();
}

void QtWindowTimer::OnTimeout()
{
    if (running_)
        GetTask().Run();
}
