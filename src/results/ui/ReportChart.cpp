/*
 * Renders a QCustomPlot chart into a report item's image at three times the item's size, and
 * writes a one-line description of the chart: its title, series names, summed data points and axis
 * ranges to one decimal. The title is the text of the first text element found in the plot's top
 * layout.
 */
#include "ReportChart.h"

#include <qcustomplot.h>

#include "BandReport.h"

namespace {

// Returns the first QCPTextElement among the top layout's elements, scanned in index order, or an
// empty string when the layout holds none.
QString TitleOf(QCustomPlot& plot)
{
    for (int i = 0; i < plot.plotLayout()->elementCount(); ++i)
        if (auto* title = qobject_cast<QCPTextElement*>(plot.plotLayout()->elementAt(i)))
            return title->text();
    return {};
}

} // namespace

void DrawChartIntoItem(QCustomPlot& plot, ReportItem& item)
{
    const int width = int(item.rect.width());
    const int height = int(item.rect.height());
    // Three times the item's size: sharp on paper, the same proportions.
    item.image = plot.toPixmap(width, height, 3.0).toImage();

    int points = 0;
    QStringList names;
    // Every plottable's name goes into the list, but only graphs and curves add to the point
    // count; any other plottable kind counts zero points.
    for (int i = 0; i < plot.plottableCount(); ++i) {
        QCPAbstractPlottable* p = plot.plottable(i);
        names << p->name();
        if (auto* graph = qobject_cast<QCPGraph*>(p))
            points += graph->data()->size();
        else if (auto* curve = qobject_cast<QCPCurve*>(p))
            points += curve->data()->size();
    }
    // For example, a chart titled Power with series A (10 points) and B (5 points), x from 0 to
    // 30, reads chart "Power" [A, B] 15 points, x 0.0..30.0, followed by the y range.
    item.description = QString("chart \"%1\" [%2] %3 points, x %4..%5, y %6..%7")
                           .arg(TitleOf(plot), names.join(", "))
                           .arg(points)
                           .arg(plot.xAxis->range().lower, 0, 'f', 1)
                           .arg(plot.xAxis->range().upper, 0, 'f', 1)
                           .arg(plot.yAxis->range().lower, 0, 'f', 1)
                           .arg(plot.yAxis->range().upper, 0, 'f', 1);
}
