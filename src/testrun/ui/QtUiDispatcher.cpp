#include "QtUiDispatcher.h"

#include <QCoreApplication>

QtUiDispatcher::QtUiDispatcher()
{
    if (QCoreApplication* app = QCoreApplication::instance(); app != nullptr && context_.thread() != app->thread())
        context_.moveToThread(app->thread());
}

void QtUiDispatcher::Post(std::function<void()> call)
{
    QMetaObject::invokeMethod(&context_, std::move(call), Qt::QueuedConnection);
}
