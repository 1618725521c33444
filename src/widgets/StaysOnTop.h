#pragma once

#include <QObject>

class QWidget;

// Keeps a top-level window above the program's other windows, except while
// a modal dialog or message box that blocks it is up (every modal one but
// the window's own): the window then steps down among the others, as the
// desktop the program was first made for lowers such windows, so that the
// dialog is never hidden behind it and the program never looks frozen. It
// is on top again as soon as the dialog has gone.
class StaysOnTop : public QObject {
    Q_OBJECT

public:
    // Sets the window's stay-on-top flag and watches it; owned by the window.
    static void Keep(QWidget& window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit StaysOnTop(QWidget& window);
    void SetOnTop(bool onTop);

    QWidget& window_;
};
