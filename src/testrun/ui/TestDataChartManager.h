#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class QCPGraph;
class QCustomPlot;

// Draws the test window's shown pedal rate on its live chart: a time axis
// that scrolls while the bout is armed, the samples from before the start
// moved to negative times when the bout starts, and a left axis that grows
// with the largest rate. Used on the user-interface thread only.
class TestDataChartManager {
public:
    // Neither the chart nor its series are owned. The left-axis maximum is
    // taken from the chart as it stands.
    TestDataChartManager(QCustomPlot& chart, QCPGraph& rpmSeries, QCPGraph& hrSeries, std::int32_t stepMs,
                         std::int32_t testTimeS);

    // State 1 resets the chart, state 3 starts the running chart; the
    // others change nothing.
    void OnStateChanged(std::uint8_t state);
    // One tick of the window's data timer.
    void AddSample(std::int16_t rpm, std::int16_t heartRate);

    void SetStep(std::int32_t stepMs) { step_ = stepMs; }
    void SetChartTime(std::int32_t chartTimeMs) { chartTime_ = chartTimeMs; }

    std::int32_t GetStep() const { return step_; }
    std::int32_t GetChartTime() const { return chartTime_; }
    std::int16_t GetWindowWidth() const { return windowWidth_; }
    std::size_t KeptSamples() const { return samples_.size(); }

private:
    void Reset();
    void StartRunning();
    void ShowTimeAxisTexts(bool show);
    void RaiseLeftAxis();

    QCustomPlot& chart_;
    QCPGraph& rpmSeries_;
    QCPGraph& hrSeries_;
    std::int32_t step_;
    std::int32_t chartTime_ = 0;
    std::int16_t windowWidth_;
    bool frozen_ = false;
    double leftAxisMaximum_;
    // (pedal rate, heart rate) before the start, oldest first.
    std::vector<std::pair<std::int16_t, std::int16_t>> samples_;
};
