/*
 * Drives a ResultChart of 400 by 300 pixels over x 0 to 100 and y 0 to 50, set as its home ranges,
 * through zooming with a selection rectangle, panning with the right button, a double click back
 * home, and hiding its legend below. Positions are turned into pixels with the axes' own
 * coordToPixel, so the expected ranges don't depend on the chart's margins.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "ResultChart.h"

namespace {

class ResultChartTest : public ::testing::Test {
protected:
    ResultChartTest()
    {
        chart.resize(400, 300);
        chart.xAxis->setRange(0, 100);
        chart.yAxis->setRange(0, 50);
        // The home ranges are taken after the ranges are set, and the replot after show lays out
        // the axis rect so coordToPixel gives real pixels.
        chart.SetHomeRanges();
        chart.show();
        chart.replot();
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, chart.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&chart, &event);
    }

    QPoint At(double x, double y) const
    {
        // Truncating to whole pixels is why zoom and pan results are checked only to within one
        // unit.
        return QPoint(static_cast<int>(chart.xAxis->coordToPixel(x)),
                      static_cast<int>(chart.yAxis->coordToPixel(y)));
    }

    ResultChart chart;
};

} // namespace

TEST_F(ResultChartTest, ADragToTheRightZoomsAndADragToTheLeftGoesBack)
{
    const QPoint from = At(20, 40);
    const QPoint to = At(60, 10);
    // Emitting accepted hands the chart a finished selection from (20, 40) to (60, 10), which on
    // screen runs from upper left to lower right.
    emit chart.selectionRect()->accepted(QRect(from, to), nullptr);
    EXPECT_NEAR(chart.xAxis->range().lower, 20, 1);
    EXPECT_NEAR(chart.xAxis->range().upper, 60, 1);
    EXPECT_NEAR(chart.yAxis->range().lower, 10, 1);

    // The same rectangle drawn from right to left restores both home ranges exactly.
    emit chart.selectionRect()->accepted(QRect(to, from), nullptr);
    EXPECT_EQ(chart.xAxis->range(), QCPRange(0, 100));
    EXPECT_EQ(chart.yAxis->range(), QCPRange(0, 50));
}

TEST_F(ResultChartTest, TheRightButtonMovesTheVisiblePart)
{
    const QPoint start = At(50, 25);
    Mouse(QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    // Moving 10 units to the left drags the content along, so x 0 to 100 becomes 10 to 110 while y
    // stays.
    Mouse(QEvent::MouseMove, At(40, 25), Qt::NoButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, At(40, 25), Qt::RightButton, Qt::NoButton);

    EXPECT_NEAR(chart.xAxis->range().lower, 10, 1);
    EXPECT_NEAR(chart.xAxis->range().upper, 110, 1);
    EXPECT_NEAR(chart.yAxis->range().lower, 0, 1);

    Mouse(QEvent::MouseButtonDblClick, start, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(chart.xAxis->range(), QCPRange(0, 100));
}

// A chart printed without its legend below gives the plot the legend's
// room, as tall as a chart that never had one; shown again, the legend is
// back below the plot.
TEST_F(ResultChartTest, AHiddenLegendBelowLeavesItsRoomToThePlot)
{
    // A named graph gives this chart a legend entry, so its legend below takes room from the plot
    // that the fixture's chart keeps.
    ResultChart withLegend;
    withLegend.resize(400, 300);
    withLegend.addGraph()->setName("Power");
    withLegend.PutLegendBelow();
    withLegend.show();
    withLegend.replot();
    const int plotWithLegend = withLegend.axisRect()->height();
    ASSERT_LT(plotWithLegend, chart.axisRect()->height());

    // Hiding the legend must give back exactly the legend-free height, not merely more than
    // before.
    withLegend.ShowLegendBelow(false);
    withLegend.replot();
    EXPECT_EQ(withLegend.axisRect()->height(), chart.axisRect()->height());
    EXPECT_FALSE(withLegend.legend->visible());

    withLegend.ShowLegendBelow(true);
    withLegend.replot();
    EXPECT_EQ(withLegend.axisRect()->height(), plotWithLegend);
    EXPECT_TRUE(withLegend.legend->visible());
    EXPECT_GE(withLegend.legend->outerRect().top(), withLegend.axisRect()->outerRect().bottom());
}
