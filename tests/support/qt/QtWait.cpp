/*
 * Bounded waits that keep the Qt event loop turning, and screenshots written to the artifacts
 * folder.
 */
#include "QtWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

bool ProcessEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // At the limit the condition is tested once more, so a condition that turns true during
        // the last round still counts.
        if (clock.elapsed() >= limit.count())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Each round handles events for up to 5 ms, then sleeps 1 ms.
        QThread::msleep(1);
    }
    return true;
}

void ProcessEventsFor(std::chrono::milliseconds time)
{
    QElapsedTimer clock;
    clock.start();
    // The outer limit is a second longer than the wait, so the clock condition always ends it.
    ProcessEventsUntil([&] { return clock.elapsed() >= time.count(); }, time + std::chrono::seconds(1));
}

std::string SaveScreenshot(QWidget& window, const std::string& name)
{
    QDir().mkpath(KORVEL_ARTIFACTS_DIR);
    const QString path = QStringLiteral(KORVEL_ARTIFACTS_DIR "/") + QString::fromStdString(name) + ".png";
    window.grab().save(path);
    return path.toStdString();
}
