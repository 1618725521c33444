#pragma once

#include <QString>
#include <QWidget>

#include <stdexcept>

// The control of a window by its object name, as tests drive forms; a
// missing control or one of another kind fails the test with its name.
template <class T>
T& Control(const QWidget& window, const QString& name)
{
    T* control = window.findChild<T*>(name);
    if (control == nullptr)
        throw std::runtime_error("no control " + name.toStdString() + " of that kind in " +
                                 window.objectName().toStdString());
    return *control;
}
