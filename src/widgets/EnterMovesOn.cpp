/*
 * An event filter owned by the field that swallows Return and Enter key presses and calls the
 * move-on function instead; every other event passes through.
 */
#include "EnterMovesOn.h"

#include <QKeyEvent>
#include <QWidget>

void EnterMovesOn::Install(QWidget& field, std::function<void()> moveOn)
{
    new EnterMovesOn(field, std::move(moveOn));
}

EnterMovesOn::EnterMovesOn(QWidget& field, std::function<void()> moveOn)
    : QObject(&field), moveOn_(std::move(moveOn))
{
    field.installEventFilter(this);
}

bool EnterMovesOn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            moveOn_();
            // Returning true keeps the field and the dialog from seeing the key.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
