#include "StaysOnTop.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

void StaysOnTop::Keep(QWidget& window)
{
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window.installEventFilter(new StaysOnTop(window));
}

StaysOnTop::StaysOnTop(QWidget& window) : QObject(&window), window_(window) {}

bool StaysOnTop::eventFilter(QObject* watched, QEvent* event)
{
    // A window learns that it is blocked before the dialog shows, so the
    // dialog comes above it.
    if (watched == &window_) {
        if (event->type() == QEvent::WindowBlocked)
            SetOnTop(false);
        else if (event->type() == QEvent::WindowUnblocked)
            SetOnTop(true);
    }
    return QObject::eventFilter(watched, event);
}

void StaysOnTop::SetOnTop(bool onTop)
{
    Qt::WindowFlags flags = window_.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // The widget's own setter would hide the window and make it anew; the
    // window system is told directly, and the shown window stays as it is.
    window_.overrideWindowFlags(flags);
    if (QWindow* handle = window_.windowHandle())
        handle->setFlags(flags);
}
