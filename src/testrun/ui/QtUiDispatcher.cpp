#include "QtUiDispatcher.h"

#include <QCoreApplication>

#include "QueueHandOff.h"

QtUiDispatcher::QtUiDispatcher()
{
    if (QCoreApplication* app = QCoreApplication::instance(); app != nullptr && context_.thread() != app->thread())
        context_.moveToThread(app->thread());
}

void QtUiDispatcher::Post(std::function<void()> call)
{
    MarkQueued(&context_);
    QMetaObject::invokeMethod(
        &context_,
        [this, call = std::move(call)] {
            MarkTaken(&context_);
            call();
        },
        Qt::QueuedConnection);
}
