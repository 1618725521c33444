/*
 * Swallows key presses on the watched widget unless they type a single digit.
 */
#include "DigitsOnlyFilter.h"

#include <QKeyEvent>

bool DigitsOnlyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Backspace is swallowed here because its text is not printable and would pass the check
        // below.
        if (key->key() == Qt::Key_Backspace)
            return true;
        const QString text = key->text();
        const bool printable = !text.isEmpty() && text[0].isPrint();
        if (printable && !(text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
