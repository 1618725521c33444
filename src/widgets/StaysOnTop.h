#pragma once

#include <QObject>

class QWidget;

// Keeps a top-level window above the program's other windows, the main
// window above all, also while a modal dialog or message box is up: such a
// dialog is lifted on top as well while it shows (it opens after the window
// and so lies above it), and so is every dialog it opens in turn. The
// window never drops behind the main window, where the user would think it
// closed, and the dialog that waits for him is never hidden behind it.
class StaysOnTop : public QObject {
    Q_OBJECT

public:
    // Sets the window's stay-on-top flag and watches it; owned by the window.
    static void Keep(QWidget& window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // `whileShown`: the window is a lifted dialog, let down again and no
    // longer watched once it hides.
    StaysOnTop(QWidget& window, bool whileShown);
    static void SetOnTop(QWidget& window, bool onTop);
    static void LiftModalDialog(const QWidget& blocked);

    QWidget& window_;
    bool whileShown_;
};
