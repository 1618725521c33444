#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Enter in a field moves on to the next control instead of ending the
// dialog or breaking the line.
class EnterMovesOn : public QObject {
public:
    // The filter lives as a child of the field; moveOn moves the focus on
    // (the dialog's focusNextChild, which only the dialog may call).
    static void Install(QWidget& field, std::function<void()> moveOn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EnterMovesOn(QWidget& field, std::function<void()> moveOn);

    std::function<void()> moveOn_;
};
