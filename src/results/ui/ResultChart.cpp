/*
 * Zooms into a custom selection rectangle, pans while the right button is held, and returns to
 * stored home ranges on a reverse drag or a double click. Press, move and release share moving_
 * and the ranges captured at the press, so a pan is always measured from that snapshot rather than
 * built up step by step.
 */
#include "ResultChart.h"

ResultChart::ResultChart(QWidget* parent) : QCustomPlot(parent)
{
    // With srmCustom the library only emits accepted with the dragged rectangle and does not zoom
    // by itself, so ZoomOrReset decides what happens.
    setSelectionRectMode(QCP::srmCustom);
    connect(selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect& rect, QMouseEvent*) { ZoomOrReset(rect); });
    SetHomeRanges();
}

void ResultChart::SetHomeRanges()
{
    homeX_ = xAxis->range();
    homeY_ = yAxis->range();
}

void ResultChart::ResetRanges()
{
    xAxis->setRange(homeX_);
    yAxis->setRange(homeY_);
    replot();
    emit RangesReset();
}

void ResultChart::PutLegendBelow()
{
    legend->setVisible(true);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setBorderPen(QPen(QColor(128, 128, 128)));
    legendRow_ = new QCPLayoutGrid;
    legendRow_->setMargins(QMargins(4, 0, 4, 4));
    legendRow_->addElement(0, 0, legend);
    ShowLegendBelow(true);
}

void ResultChart::ShowLegendBelow(bool shown)
{
    if (legendRow_ == nullptr)
        return;
    legend->setVisible(shown);
    // The row counts as placed when its parent layout is the plot's top layout, so repeated calls
    // with the same value neither add it twice nor take it twice.
    const bool placed = legendRow_->layout() == plotLayout();
    if (shown && !placed) {
        plotLayout()->addElement(1, 0, legendRow_);
        plotLayout()->setRowStretchFactor(1, 0.001);
    } else if (!shown && placed) {
        plotLayout()->take(legendRow_);
        plotLayout()->simplify();
    }
}

void ResultChart::ZoomOrReset(const QRect& rect)
{
    // The rectangle runs from where the drag started to where it ended.
    if (rect.width() < 0) {
        ResetRanges();
        return;
    }
    // A click without a drag gives a zero-sized rectangle and leaves the ranges as they are.
    if (rect.width() == 0 || rect.height() == 0)
        return;
    axisRect()->zoom(QRectF(rect.normalized()));
    replot();
    emit Zoomed();
}

void ResultChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QCustomPlot::mousePressEvent(event);
        return;
    }
    moving_ = true;
    moveStart_ = event->pos();
    moveStartX_ = xAxis->range();
    moveStartY_ = yAxis->range();
}

void ResultChart::mouseMoveEvent(QMouseEvent* event)
{
    if (!moving_) {
        QCustomPlot::mouseMoveEvent(event);
        return;
    }
    // Offsets run from the press position to the current one in axis units. Dragging right by 5 x
    // units moves the range 5 units down, so the data follows the mouse.
    const double dx = xAxis->pixelToCoord(moveStart_.x()) - xAxis->pixelToCoord(event->pos().x());
    const double dy = yAxis->pixelToCoord(moveStart_.y()) - yAxis->pixelToCoord(event->pos().y());
    xAxis->setRange(moveStartX_.lower + dx, moveStartX_.upper + dx);
    yAxis->setRange(moveStartY_.lower + dy, moveStartY_.upper + dy);
    // A queued replot merges many move events into one repaint.
    replot(QCustomPlot::rpQueuedReplot);
}

void ResultChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (moving_ && event->button() == Qt::RightButton) {
        moving_ = false;
        return;
    }
    QCustomPlot::mouseReleaseEvent(event);
}

void ResultChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    QCustomPlot::mouseDoubleClickEvent(event);
    ResetRanges();
}

void UseWholeNumberTicks(QCPAxis& axis)
{
    auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
    ticker->setTickStep(1.0);
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    axis.setTicker(ticker);
}
