/*
 * Checks how TestDataChartManager draws the pedal rate on a QCustomPlot: each test builds a chart
 * with a 0–200 left axis and two graphs, hands the first graph (pedal rate) and the second (heart
 * rate) to a manager in the Ready state, then feeds samples through AddSample and state changes
 * through OnStateChanged. The checks read the graph's keys, the axis ranges, GetChartTime and
 * KeptSamples, the samples held before the start.
 */
#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <memory>

#include "TestDataChartManager.h"
#include "TestObserver.h"

namespace {

class ChartFixture : public ::testing::Test {
protected:
    // Called again within one test, it replaces the manager but adds two more graphs to the same
    // chart each time.
    void Make(std::int32_t stepMs, std::int32_t testTimeS)
    {
        chart_.yAxis->setRange(0, 200);
        rpm_ = chart_.addGraph();
        hr_ = chart_.addGraph();
        manager_ = std::make_unique<TestDataChartManager>(chart_, *rpm_, *hr_, stepMs, testTimeS);
        manager_->OnStateChanged(TestState::Ready);
    }

    std::vector<double> RpmKeys() const
    {
        std::vector<double> keys;
        for (const QCPGraphData& point : *rpm_->data())
            keys.push_back(point.key);
        return keys;
    }

    QCustomPlot chart_;
    QCPGraph* rpm_ = nullptr;
    QCPGraph* hr_ = nullptr;
    std::unique_ptr<TestDataChartManager> manager_;
};

} // namespace

TEST_F(ChartFixture, WindowWidthFollowsTheTestTimeBetween30And60Seconds)
{
    // Pairs of test time and expected window width; they fit the test time plus 10 s held between
    // 30 and 60, e.g. 10 gives 20 raised to 30, 30 gives 40, 120 gives 130 cut to 60.
    const std::pair<std::int32_t, std::int16_t> cases[] = {{30, 40}, {10, 30}, {120, 60}, {19, 30}, {20, 30},
                                                           {50, 60}};
    for (auto [testTime, width] : cases) {
        Make(200, testTime);
        EXPECT_EQ(manager_->GetWindowWidth(), width) << "test time " << testTime;
        EXPECT_EQ(chart_.xAxis->range(), QCPRange(0, width));
    }
}

TEST_F(ChartFixture, SamplesBeforeTheStartMoveToNegativeTimesEndingAtZero)
{
    Make(250, 30);
    for (int i = 0; i < 40; ++i)
        manager_->AddSample(static_cast<std::int16_t>(100 + i), 0);
    manager_->OnStateChanged(TestState::Running);
    const std::vector<double> keys = RpmKeys();
    ASSERT_EQ(keys.size(), 40u);
    // The 40 samples are 250 ms apart and the last lands on 0, so the first lands 39 × 0.25 = 9.75
    // s before it.
    EXPECT_DOUBLE_EQ(keys.front(), -9.75);
    EXPECT_DOUBLE_EQ(keys.back(), 0.0);
    EXPECT_EQ(rpm_->data()->at(39)->value, 139);
    EXPECT_EQ(manager_->GetChartTime(), 0);

    // Running: the samples are no longer kept, only drawn.
    manager_->AddSample(150, 0);
    EXPECT_EQ(manager_->KeptSamples(), 40u);
    // Once running, a sample goes one step after the chart time, which Running left at 0.
    EXPECT_DOUBLE_EQ(RpmKeys().back(), 0.25);
}

TEST_F(ChartFixture, TimeAxisScrollsByOneStepOncePastTheWindowMinusTenSeconds)
{
    Make(269, 30); // window 40 s
    int samples = 0;
    // Stops at the last sample that still fits within 30 s, so the window is not yet scrolled;
    // each further sample moves both ends by one 269 ms step.
    while (manager_->GetChartTime() + 269 <= 30000) {
        manager_->AddSample(100, 0);
        ++samples;
    }
    EXPECT_EQ(chart_.xAxis->range(), QCPRange(0, 40));
    manager_->AddSample(100, 0); // x = 30.131
    EXPECT_NEAR(chart_.xAxis->range().lower, 0.269, 1e-9);
    manager_->AddSample(100, 0);
    EXPECT_NEAR(chart_.xAxis->range().lower, 0.538, 1e-9);
    EXPECT_NEAR(chart_.xAxis->range().upper, 40.538, 1e-9);
}

TEST_F(ChartFixture, LeftAxisGrowsOnlyAtWholeSecondsAndNeverShrinks)
{
    Make(250, 30);
    // The highest value so far is 250, yet the axis keeps 200 until the chart time reaches a whole
    // second.
    manager_->AddSample(250, 0); // 250 ms
    EXPECT_EQ(chart_.yAxis->range().upper, 200);
    manager_->AddSample(100, 0);
    manager_->AddSample(100, 0);
    manager_->AddSample(100, 0); // 1000 ms
    EXPECT_EQ(chart_.yAxis->range().upper, 260);
    manager_->OnStateChanged(TestState::Ready);
    for (int i = 0; i < 4; ++i)
        manager_->AddSample(50, 0);
    EXPECT_EQ(chart_.yAxis->range().upper, 260);
}

TEST_F(ChartFixture, AWaitBeforeTheStartKeepsOnlyWhatTheAxisCanShow)
{
    // A 40 s window at 250 ms holds 160 steps, so 161 samples span −40 s to 0 and older ones are
    // dropped.
    Make(250, 30); // 40 s at 4 samples a second
    for (int i = 0; i < 1000; ++i)
        manager_->AddSample(static_cast<std::int16_t>(i % 200), 0);
    EXPECT_EQ(manager_->KeptSamples(), 161u);
    manager_->OnStateChanged(TestState::Running);
    EXPECT_DOUBLE_EQ(RpmKeys().front(), -40.0);
}

TEST_F(ChartFixture, ReadyEmptiesTheChartAndTheKeptSamples)
{
    Make(200, 30);
    for (int i = 0; i < 10; ++i)
        manager_->AddSample(80, 0);
    manager_->OnStateChanged(TestState::Ready);
    EXPECT_EQ(manager_->KeptSamples(), 0u);
    EXPECT_TRUE(rpm_->data()->isEmpty());
    EXPECT_EQ(manager_->GetChartTime(), 0);
    // Ready also puts the time axis labels back to white.
    EXPECT_EQ(chart_.xAxis->tickLabelColor(), QColor(Qt::white));
}
