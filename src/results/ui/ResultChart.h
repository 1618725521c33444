#pragma once

#include <qcustomplot.h>

// A chart of the result windows. Dragging a rectangle from left to right
// with the left button zooms into it, dragging from right to left or a
// double click goes back to the ranges last stored with SetHomeRanges, and
// holding the right button moves the visible part with the mouse. Zooming
// and going back are announced, for windows that place things on the chart.
class ResultChart : public QCustomPlot {
    Q_OBJECT

public:
    explicit ResultChart(QWidget* parent = nullptr);

    // The ranges a reset returns to: the axes' present ranges.
    void SetHomeRanges();
    void ResetRanges();
    // Shows the legend in a row of its own below the plotting area, where it
    // hides no point.
    void PutLegendBelow();
    // Hides the legend put below, or shows it again; hidden, it leaves its
    // row to the plotting area.
    void ShowLegendBelow(bool shown);

signals:
    // After a drag zoomed into a rectangle, and after the ranges went back.
    void Zoomed();
    void RangesReset();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ZoomOrReset(const QRect& rect);

    QCPLayoutGrid* legendRow_ = nullptr;
    QCPRange homeX_;
    QCPRange homeY_;
    bool moving_ = false;
    QPoint moveStart_;
    QCPRange moveStartX_;
    QCPRange moveStartY_;
};

// Ticks an axis that counts things (bouts, tests, seconds of a short bout) on
// whole numbers only: zoomed in, it shows fewer ticks rather than fractions.
void UseWholeNumberTicks(QCPAxis& axis);
