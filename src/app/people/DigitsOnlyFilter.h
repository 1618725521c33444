#pragma once

#include <QObject>

// Lets only the digits 0 to 9 be typed into a number field; every other
// typed character, Backspace included, is dropped. Delete and the arrow keys
// still change the value.
class DigitsOnlyFilter : public QObject {
public:
    explicit DigitsOnlyFilter(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
