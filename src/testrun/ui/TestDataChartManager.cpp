#include "TestDataChartManager.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "TestObserver.h"

namespace {

// Seconds shown on the time axis for a test of the given length.
std::int16_t WindowWidth(std::int32_t testTimeS)
{
    const std::int32_t width = testTimeS >= 20 ? testTimeS + 10 : 30;
    return static_cast<std::int16_t>(std::min(width, 60));
}

// The time axis scrolls once the newest point is this close to its end.
constexpr double kScrollMarginS = 10.0;

double LargestValue(const QCPGraph& series)
{
    double largest = -std::numeric_limits<double>::infinity();
    for (const QCPGraphData& point : *series.data())
        largest = std::max(largest, point.value);
    return largest;
}

} // namespace

TestDataChartManager::TestDataChartManager(QCustomPlot& chart, QCPGraph& rpmSeries, QCPGraph& hrSeries,
                                           std::int32_t stepMs, std::int32_t testTimeS)
    : chart_(chart),
      rpmSeries_(rpmSeries),
      hrSeries_(hrSeries),
      step_(stepMs),
      windowWidth_(WindowWidth(testTimeS)),
      leftAxisMaximum_(chart.yAxis->range().upper)
{
}

void TestDataChartManager::OnStateChanged(std::uint8_t state)
{
    if (state == TestState::Ready)
        Reset();
    else if (state == TestState::Running)
        StartRunning();
}

void TestDataChartManager::Reset()
{
    frozen_ = false;
    chartTime_ = 0;
    rpmSeries_.data()->clear();
    hrSeries_.data()->clear();
    chart_.xAxis->setRange(0, windowWidth_);
    ShowTimeAxisTexts(false);
    samples_.clear();
    chart_.replot();
}

void TestDataChartManager::StartRunning()
{
    const QCPRange shown = chart_.xAxis->range();
    const double width = std::trunc(shown.upper - shown.lower);
    const double end = shown.upper - chartTime_ / 1000.0;

    frozen_ = true;
    chartTime_ = 0;
    rpmSeries_.data()->clear();
    hrSeries_.data()->clear();

    // The last sample before the start lies at 0 s, the earlier ones before.
    const auto n = static_cast<std::int64_t>(samples_.size());
    for (std::int64_t k = 0; k < n; ++k)
        rpmSeries_.addData(static_cast<double>((k - n + 1) * step_) / 1000.0, samples_[k].first);

    if (QCPRange::validRange(end - width, end))
        chart_.xAxis->setRange(end - width, end);
    else
        chart_.xAxis->setRange(0, windowWidth_);
    ShowTimeAxisTexts(true);
    chart_.replot();
}

void TestDataChartManager::AddSample(std::int16_t rpm, std::int16_t heartRate)
{
    chartTime_ += step_;
    if (!frozen_) {
        samples_.emplace_back(rpm, heartRate);
        // Only the samples that can still lie inside the time axis when the
        // bout starts are worth keeping through a long wait.
        const std::size_t keep = step_ > 0 ? static_cast<std::size_t>(windowWidth_) * 1000 / step_ + 1 : 1;
        if (samples_.size() > keep)
            samples_.erase(samples_.begin(), samples_.end() - static_cast<std::ptrdiff_t>(keep));
    }
    const double x = chartTime_ / 1000.0;
    rpmSeries_.addData(x, rpm);

    const QCPRange shown = chart_.xAxis->range();
    if (x > shown.upper - kScrollMarginS)
        chart_.xAxis->setRange(shown.lower + step_ / 1000.0, shown.upper + step_ / 1000.0);

    if (chartTime_ % 1000 == 0)
        RaiseLeftAxis();
    chart_.replot(QCustomPlot::rpQueuedReplot);
}

// The left axis never shrinks.
void TestDataChartManager::RaiseLeftAxis()
{
    const double largest = std::max(LargestValue(rpmSeries_), LargestValue(hrSeries_));
    if (largest > leftAxisMaximum_) {
        leftAxisMaximum_ = largest + 10;
        chart_.yAxis->setRangeUpper(leftAxisMaximum_);
    }
}

// Hidden texts are drawn in the chart's own colour (QCustomPlot's background
// is white).
void TestDataChartManager::ShowTimeAxisTexts(bool show)
{
    const QColor colour = show ? chart_.palette().color(QPalette::WindowText) : QColor(Qt::white);
    chart_.xAxis->setTickLabelColor(colour);
    chart_.xAxis->setLabelColor(colour);
}
