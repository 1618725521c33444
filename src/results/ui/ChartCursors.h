#pragma once

#include <QCursor>
#include <QObject>

class QCustomPlot;

// The program's chart cursors: while the left button is held over a chart's
// plotting area the chart shows the zoom cursor, while the right button is
// held the move cursor; released, the chart shows the cursor it had when it
// was hooked, and outside the plotting area the default cursor.
class ChartCursors : public QObject {
public:
    static ChartCursors& Instance();

    // Takes over the chart's mouse handling for the cursors (for good); the
    // chart's present cursor becomes the one shown between drags.
    void HookChart(QCustomPlot* chart);

    static Qt::CursorShape ZoomCursor() { return Qt::CrossCursor; }
    static Qt::CursorShape MoveCursor() { return Qt::SizeAllCursor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ChartCursors() = default;

    QCursor savedCursor_;
    bool leftButton_ = false;
    bool rightButton_ = false;
};
