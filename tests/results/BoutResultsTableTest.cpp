/*
 * Checks how BoutResultsTable formats bout values and marks the extremes of a column. A helper
 * fills a table with a brake weight in every row and the given values in one chosen column. The
 * tests then read back the cell text and the Mark of each cell. Together they cover ties, a single
 * row, columns with different decimal counts and thousands grouping, and the rounding of brake
 * weights.
 */
#include <gtest/gtest.h>

#include "BoutResultsTable.h"

namespace {

const NumberSeparators kPointAndComma{".", ","};
using Mark = BoutResultsTable::Mark;

// A table whose peak power column (2) holds the given values.
BoutResultsTable PeakPowers(const std::vector<double>& values, int column = 2)
{
    // One row per value. Column 1 gets 7.5 in every row, so the brake-weight column is filled but
    // uniform, and the helper never sets column 0.
    BoutResultsTable table(values.size(), kPointAndComma);
    for (std::size_t row = 0; row < values.size(); ++row) {
        table.SetValue(row, 1, 7.5);
        table.SetValue(row, column, values[row]);
    }
    return table;
}

} // namespace

TEST(BoutResultsTableTest, MarksTheHighestAndTheLowestCellOfAResultColumn)
{
    // 800 is the only Lowest, and both 900 rows are expected as Highest, so a tie at the top marks
    // every tied row.
    const BoutResultsTable table = PeakPowers({800, 900, 900});
    EXPECT_EQ(table.Cell(0, 2), "800.00");
    EXPECT_EQ(table.MarkOf(0, 2), Mark::Lowest);
    EXPECT_EQ(table.MarkOf(1, 2), Mark::Highest);
    EXPECT_EQ(table.MarkOf(2, 2), Mark::Highest);
    // Columns 0 and 1 stay unmarked, even though column 1 holds equal values that would all be
    // Highest in a result column.
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(table.MarkOf(row, 0), Mark::None);
        EXPECT_EQ(table.MarkOf(row, 1), Mark::None); // brake weights are never marked
    }
}

TEST(BoutResultsTableTest, EqualValuesAreAllHighestAndOneBoutIsNeverMarked)
{
    // Three equal values all come out Highest and none comes out Lowest.
    const BoutResultsTable same = PeakPowers({850, 850, 850});
    for (std::size_t row = 0; row < 3; ++row)
        EXPECT_EQ(same.MarkOf(row, 2), Mark::Highest);
    EXPECT_EQ(PeakPowers({850}).MarkOf(0, 2), Mark::None);
}

TEST(BoutResultsTableTest, MarksCompareInTheCellsOwnFormat)
{
    // Five-digit powers and works, and the columns with three decimals.
    struct Case {
        int column;
        std::vector<double> values;
        std::string highestText;
    };
    const Case cases[] = {
        {2, {12345.678, 20000.456, 15000.0}, "20,000.46"},
        {18, {21234.4, 20550.2, 19993.0}, "21,234"},
        {8, {7.8004, 6.7761, 5.609}, "7.800"},
        {16, {5082.3, 184.0, 4089.0}, "5,082"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const BoutResultsTable table = PeakPowers(c.values, c.column);
        // The highest value lies in row 0 or row 1 in every case, and its text uses the column's
        // own decimals and comma grouping. For example, 20000.456 in column 2 becomes 20,000.46
        // and 7.8004 in column 8 becomes 7.800.
        EXPECT_EQ(table.Cell(0, c.column) == c.highestText || table.Cell(1, c.column) == c.highestText, true);
        int highest = 0;
        int lowest = 0;
        for (std::size_t row = 0; row < 3; ++row) {
            highest += table.MarkOf(row, c.column) == Mark::Highest;
            lowest += table.MarkOf(row, c.column) == Mark::Lowest;
        }
        // Each column gets exactly one Highest and one Lowest, since the three values stay
        // distinct after formatting.
        EXPECT_EQ(highest, 1);
        EXPECT_EQ(lowest, 1);
    }
}

// 7.5 % of 78 kg: 5850 g, whose nearest double lies below 5.85.
TEST(BoutResultsTableTest, BrakeWeightsRoundFromTheirWholeGrams)
{
    BoutResultsTable table(2, kPointAndComma);
    table.SetValue(0, 1, 0.075 * 78);
    table.SetValue(1, 1, 5.849);
    // The cell shows one decimal. 5850 whole grams round up to 5.9, while 5.849 becomes 5849 g and
    // rounds down to 5.8.
    EXPECT_EQ(table.Cell(0, 1), "5.9");
    EXPECT_EQ(table.Cell(1, 1), "5.8");
}
