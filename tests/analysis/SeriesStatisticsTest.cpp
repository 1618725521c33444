#include <gtest/gtest.h>

#include <vector>

#include "SeriesStatistics.h"

namespace {

using Series = std::vector<SeriesPoint>;

std::vector<float> Times(const Series& series)
{
    std::vector<float> times;
    for (const SeriesPoint& p : series)
        times.push_back(p.Time);
    return times;
}

// Points every 0.25 s from 0.25 to 2.0 s, one at 2.1 s, then the closing
// point of a log that ran past the duration.
Series QuarterSecondPoints()
{
    Series series;
    for (int i = 1; i <= 8; ++i)
        series.push_back({0.25f * float(i), 100.0f + float(i), 500.0f + float(i)});
    series.push_back({2.1f, 109.0f, 509.0f});
    series.push_back({0.0f, 0.0f, 0.0f});
    return series;
}

TEST(SeriesStatisticsTest, OneSecondMeansSlideFromEveryPointUntilTheLastTime)
{
    const Series means = SeriesStatistics::OneSecondMeans(QuarterSecondPoints());
    // The mean from 1.25 s would end at 2.25 s, past the last time 2.1 s.
    EXPECT_EQ(Times(means), (std::vector<float>{0.75f, 1.0f, 1.25f, 1.5f}));
    // From 0.25 s: the points at 0.25 ... 1.25 s.
    EXPECT_FLOAT_EQ(means[0].Rpm, 103.0f);
    EXPECT_FLOAT_EQ(means[0].Power, 503.0f);
    // From 1.0 s: the points at 1.0 ... 2.0 s.
    EXPECT_FLOAT_EQ(means[3].Power, 506.0f);

    EXPECT_TRUE(SeriesStatistics::OneSecondMeans({}).empty());
    EXPECT_TRUE(SeriesStatistics::OneSecondMeans({{0, 0, 0}, {0, 0, 0}}).empty());
}

TEST(SeriesStatisticsTest, ClosingPointNeverCountsAsAMeasurement)
{
    // Points at 0.1 ... 1.1 s all at 600 W: the mean that ends at the last
    // time reaches the closing point too, which must not drag it down; nor
    // may it fall into second 1 or the first five seconds.
    Series series;
    for (int i = 1; i <= 11; ++i)
        series.push_back({0.1f * float(i), 120.0f, 600.0f});
    series.push_back({0.0f, 0.0f, 0.0f});

    const Series means = SeriesStatistics::OneSecondMeans(series);
    ASSERT_FALSE(means.empty());
    EXPECT_FLOAT_EQ(means.front().Power, 600.0f);
    EXPECT_FLOAT_EQ(means.front().Rpm, 120.0f);

    const IntervalTable perSecond = SeriesStatistics::PerSecondTable(series, 30);
    EXPECT_FLOAT_EQ(perSecond.at(1).first, 120.0f);
    EXPECT_FLOAT_EQ(perSecond.at(1).second, 600.0f);
    EXPECT_FLOAT_EQ(SeriesStatistics::PerFiveSecondTable(series).at(5).second, 600.0f);
}

TEST(SeriesStatisticsTest, WindowResults)
{
    const Series means{{1.0f, 0, 0.8f}, {1.5f, 0, 0.8f}, {2.0f, 0, 0.8f}};
    const struct {
        const char* name;
        double from, to;
        float peak, minimum, average, decline;
    } cases[] = {
        // The peak starts at 1 W: lower powers never become the peak.
        {"powers all below 1 W", 1.0, 2.0, 1.0f, 0.8f, 0.8f, 0.2f},
        {"no mean in the window", 5.0, 9.0, 1.0f, 10000.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        const auto r = SeriesStatistics::Window(means, c.from, c.to);
        EXPECT_FLOAT_EQ(r.Peak, c.peak) << c.name;
        EXPECT_FLOAT_EQ(r.Minimum, c.minimum) << c.name;
        EXPECT_FLOAT_EQ(r.Average, c.average) << c.name;
        EXPECT_FLOAT_EQ(r.Decline, c.decline) << c.name;
        EXPECT_FALSE(r.HasPeak) << c.name;
    }

    // Both ends belong to the window; the first of equal peaks wins.
    const Series rising{{1.0f, 0, 300}, {1.5f, 0, 500}, {2.0f, 0, 500}, {2.5f, 0, 200}, {3.0f, 0, 900}};
    const auto r = SeriesStatistics::Window(rising, 1.0, 2.5);
    EXPECT_TRUE(r.HasPeak);
    EXPECT_FLOAT_EQ(r.Peak, 500.0f);
    EXPECT_FLOAT_EQ(r.TimeAtPeak, 1.5f);
    EXPECT_FLOAT_EQ(r.Minimum, 200.0f);
    EXPECT_FLOAT_EQ(r.Average, 375.0f);
    EXPECT_FLOAT_EQ(r.Decline, 300.0f);
}

TEST(SeriesStatisticsTest, PerSecondTableKeepsWholeSecondsUpToTheDuration)
{
    const struct {
        const char* name;
        Series series;
        IntervalTable expected;
    } cases[] = {
        {"second past the duration is removed",
         {{27.5f, 110, 500}, {28.5f, 100, 400}, {29.9f, 80, 300}, {30.05f, 60, 200}},
         {{29, {100, 400}}, {30, {80, 300}}}},
        {"seconds without points or without pedalling are (0, 0)",
         {{0.2f, 100, 400}, {0.6f, 110, 420}, {1.5f, 90, 380}, {2.5f, 0, 50}, {4.5f, 80, 300}},
         {{1, {105, 410}}, {2, {90, 380}}, {3, {0, 0}}, {4, {0, 0}}, {5, {80, 300}}}},
        {"a series starting after the first second loses its first second",
         {{1.2f, 100, 400}, {2.2f, 90, 380}, {3.2f, 80, 360}},
         {{3, {90, 380}}, {4, {80, 360}}}},
        {"empty series", {}, {}},
        {"more points in one second than 16 bits can count",
         Series(40000, {0.5f, 120, 600}),
         {{1, {120, 600}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SeriesStatistics::PerSecondTable(c.series, 30), c.expected) << c.name;
}

TEST(SeriesStatisticsTest, PerFiveSecondTableKeepsThePartialLastInterval)
{
    // The first point of a one-magnet series has a rate but no power yet.
    const Series series{{0.3f, 90, 0}, {0.5f, 100, 400}, {4.9f, 110, 500}, {5.0f, 120, 600},
                        {29.9f, 80, 300}, {30.05f, 60, 200}};
    const IntervalTable expected{
        {5, {100, 450}}, {10, {120, 600}}, {30, {80, 300}}, {35, {60, 200}}};
    EXPECT_EQ(SeriesStatistics::PerFiveSecondTable(series), expected);

    // A first point with power keeps it in the mean.
    const IntervalTable withPower{{5, {100, 300}}};
    EXPECT_EQ(SeriesStatistics::PerFiveSecondTable({{0.3f, 90, 200}, {0.5f, 110, 400}}), withPower);

    // More points than 16 bits can count still give their mean.
    const IntervalTable crowded{{5, {120, 600}}};
    EXPECT_EQ(SeriesStatistics::PerFiveSecondTable(Series(40000, {0.5f, 120, 600})), crowded);
}

} // namespace
