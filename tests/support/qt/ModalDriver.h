#pragma once

#include <QWidget>

#include <functional>

class QFileDialog;

// Acts on a modal window that code under test is about to run: as soon as
// the top modal window handles the action (the action returns true), it
// is not called again. A window that does not come within twenty seconds
// fails the test, and so does a handled window that is still open twenty
// seconds later (generous, for a sanitizer build on two busy cores). From
// then on until the test ends, every modal window is closed as soon as it
// shows, so a missed dialog fails the test quickly
// instead of hanging it. A driver that is still waiting when the test ends
// fails it too.
void WhenModal(std::function<bool(QWidget&)> action);

// The same for the first modal window of type T, e.g.
// WhenModalIs<QMessageBox>([](QMessageBox& box) { box.accept(); });
template <class T>
void WhenModalIs(std::function<void(T&)> action)
{
    WhenModal([action](QWidget& widget) {
        T* window = qobject_cast<T*>(&widget);
        if (window == nullptr)
            return false;
        action(*window);
        return true;
    });
}

// Answers a file dialog as a user would: an empty name cancels it, any
// other name (relative to the dialog's folder, or absolute) is chosen and
// the dialog accepted.
void AnswerFileDialog(QFileDialog& dialog, const QString& name);
