/*
 * Checks how BoutResultRow::Of turns a bout's analysis and a body weight into row values, and what
 * MaxSpeedOf and the results table still show for a failed bout.
 */
#include <gtest/gtest.h>

#include "Analysis.h"
#include "BoutResultRow.h"
#include "BoutResultsTable.h"
#include "ExporterFixture.h"

namespace {

using Row = BoutResultRow;

class BoutResultRowTest : public ExporterFixture {};

} // namespace

TEST_F(BoutResultRowTest, EachValuePerWeightIsItsOwnValueOverTheCountedWeight)
{
    AddModelBouts({7.5f});
    const Analysis analysis(&test);
    const BoutAnalysis& bout = analysis.GetBoutAnalysis(0);
    const std::pair<Row::Value, Row::Value> pairs[] = {
        {Row::PeakPower, Row::PeakPowerPerWeight},
        {Row::AveragePower, Row::AveragePowerPerWeight},
        {Row::MinimumPower, Row::MinimumPowerPerWeight},
        {Row::PowerDrop, Row::PowerDropPerWeight},
        {Row::PowerDropRate, Row::PowerDropRatePerWeight},
    };
    // A weight of 0 makes the per-weight values divide by 1, as each pair's second number shows.
    for (const auto& [weight, divisor] : {std::pair{75.5, 75.5}, {166.45, 166.45}, {0.0, 1.0}}) {
        SCOPED_TRACE(weight);
        const Row row = Row::Of(bout, weight);
        for (const auto& [value, perWeight] : pairs) {
            EXPECT_GT(row[value], 0.0) << value;
            EXPECT_DOUBLE_EQ(row[perWeight], row[value] / divisor) << value;
        }
        EXPECT_EQ(row[Row::BrakeWeight], 7.5);
        // Times are held in the row as the bout's own values multiplied by 1000.
        EXPECT_EQ(row[Row::TimeAtPeakPower], double(bout.GetTimeAtPeakPower()) * 1000);
        EXPECT_EQ(row[Row::TimeAtMaxSpeed], double(bout.GetTimeAtMaxSpeed()) * 1000);
    }
}

TEST_F(BoutResultRowTest, AFailedBoutHasOnlyItsBrakeWeightAndMaximumSpeed)
{
    CQelBout failed;
    failed.SetDuration(30);
    failed.SetBrakeWeight(6.0);
    // A log the analysis cannot accept, so this bout fails.
    failed.SetFlyWheelLog({-1, 1000, 1500});
    test.AddBout(failed);
    const Analysis analysis(&test);
    const BoutAnalysis& bout = analysis.GetBoutAnalysis(0);

    EXPECT_THROW(Row::Of(bout, 75.5), AnalysisCalculator::EAnalysisNotDone);
    // For a failed bout, MaxSpeedOf still gives the brake weight and maximum speed, with the other
    // values at 0.
    const Row speed = Row::MaxSpeedOf(bout);
    EXPECT_EQ(speed[Row::BrakeWeight], 6.0);
    EXPECT_EQ(speed[Row::MaxSpeed], bout.GetMaxSpeed());
    EXPECT_EQ(speed[Row::PeakPower], 0.0);

    BoutResultsTable grid(1, kPointAndComma);
    EXPECT_FALSE(grid.FillBout(0, bout, 75.5));
    // Column 1 holds the brake weight, and every column from 2 to the last holds a dash.
    EXPECT_EQ(grid.Cell(0, 1), "6.0");
    for (int column = 2; column < BoutResultsTable::kColumns; ++column)
        EXPECT_EQ(grid.Cell(0, column), "-") << column;
}
