#pragma once

#include <QWidget>

#include <functional>

// Acts on a modal window that code under test is about to run: as soon as
// the top modal window handles the action (the action returns true), it
// is not called again. A window that does not come within five seconds
// fails the test, so a test can never hang on a dialog.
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
