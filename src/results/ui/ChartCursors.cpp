/*
 * A single event filter shared by QCustomPlot charts that sets the cursor as the mouse moves. It
 * shows an arrow outside the axis rect, ZoomCursor while the left button is held, MoveCursor while
 * the right one is held, and otherwise the saved cursor. It only watches and lets every event
 * through.
 */
#include "ChartCursors.h"

#include <QMouseEvent>

#include <qcustomplot.h>

ChartCursors& ChartCursors::Instance()
{
    // Never deleted, so the filter outlives every chart it watches.
    static ChartCursors* instance = new ChartCursors; // lives as long as the program
    return *instance;
}

void ChartCursors::HookChart(QCustomPlot* chart)
{
    // One saved cursor serves all charts: the one the last hooked chart had.
    savedCursor_ = chart->cursor();
    // Removing the filter first keeps a chart that is hooked twice to one installation.
    chart->removeEventFilter(this);
    chart->installEventFilter(this);
}

bool ChartCursors::eventFilter(QObject* watched, QEvent* event)
{
    auto* chart = qobject_cast<QCustomPlot*>(watched);
    if (!chart)
        return false;
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return false;
    const bool inside = chart->axisRect() && chart->axisRect()->rect().contains(mouse->pos());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::RightButton)
            rightButton_ = true;
        else if (mouse->button() == Qt::LeftButton)
            leftButton_ = true;
        break;
    case QEvent::MouseMove:
        if (!inside)
            chart->setCursor(Qt::ArrowCursor);
        else if (leftButton_)
            chart->setCursor(ZoomCursor());
        else if (rightButton_)
            chart->setCursor(MoveCursor());
        else
            chart->setCursor(savedCursor_);
        break;
    case QEvent::MouseButtonRelease:
        // A release of either button ends both modes, and the chart is replotted.
        leftButton_ = rightButton_ = false;
        chart->setCursor(inside ? savedCursor_ : QCursor(Qt::ArrowCursor));
        chart->replot();
        break;
    default:
        break;
    }
    // The chart still handles every event itself.
    return false;
}
