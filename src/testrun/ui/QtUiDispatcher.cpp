/*
 * Posts calls through a QueuedCalls object moved to the application's thread, so that they run
 * there.
 */
#include "QtUiDispatcher.h"

#include <QCoreApplication>

QtUiDispatcher::QtUiDispatcher()
{
    if (QCoreApplication* app = QCoreApplication::instance(); app != nullptr && calls_.thread() != app->thread())
        calls_.moveToThread(app->thread());
}

void QtUiDispatcher::Post(std::function<void()> call)
{
    calls_.Post(std::move(call));
}
