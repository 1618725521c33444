#pragma once

class QCustomPlot;
struct ReportItem;

// Draws a chart into a report item as it would stand on screen at the
// item's size, so that a printed chart is the window's chart; the model dump
// names the chart's title, series and points.
void DrawChartIntoItem(QCustomPlot& plot, ReportItem& item);
