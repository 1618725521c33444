#include "StaysOnTop.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

void StaysOnTop::Keep(QWidget& window)
{
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window.installEventFilter(new StaysOnTop(window, false));
}

StaysOnTop::StaysOnTop(QWidget& window, bool whileShown) : QObject(&window), window_(window), whileShown_(whileShown)
{
}

bool StaysOnTop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_) {
        // A window learns that it is blocked before the dialog that blocks
        // it is handed to the window manager, which then takes the dialog
        // as one that stays on top.
        if (event->type() == QEvent::WindowBlocked) {
            LiftModalDialog(window_);
        } else if (whileShown_ && event->type() == QEvent::Hide) {
            SetOnTop(window_, false);
            window_.removeEventFilter(this);
            deleteLater();
        }
    }
    return QObject::eventFilter(watched, event);
}

void StaysOnTop::LiftModalDialog(const QWidget& blocked)
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || dialog == &blocked || dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    SetOnTop(*dialog, true);
    dialog->installEventFilter(new StaysOnTop(*dialog, true));
}

void StaysOnTop::SetOnTop(QWidget& window, bool onTop)
{
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // The widget's own setter would hide the window and make it anew; the
    // window system is told directly, and the window stays as it is.
    window.overrideWindowFlags(flags);
    if (QWindow* handle = window.windowHandle())
        handle->setFlags(flags);
}
