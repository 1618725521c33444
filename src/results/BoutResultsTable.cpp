/*
 * Builds the texts of the results grid. Each column's header and number format come from
 * kResultColumns. FillBout writes a bout's number, its brake weight and every result except the
 * maximum-speed ones, and FillMaxSpeed writes those three cells later. Each result passes through
 * SetValue, which formats the value and folds it into extremes_. MarkOf compares a cell's text
 * with its column's extremes formatted the same way, so the marks follow the shown text, not the
 * exact values.
 */
#include "BoutResultsTable.h"

#include <algorithm>

#include "BoutAnalysis.h"
#include "BoutResultRow.h"
#include "CQelProtocol.h"
#include "Exception.h"

namespace {

// Precision and digits go to FloatToText or BrakeWeightText; the row of column 0 is used only for
// its header.
struct Column {
    const char* header;
    int precision; // ffNumber precision and digits of the column's cells
    int digits;
};

constexpr Column kResultColumns[BoutResultsTable::kColumns] = {
    {"Bout", 0, 0},
    {"Brake Weight [kg]", 7, 1},
    {"Peak Power [W]", 7, 2},
    {"Peak Power [W/kg]", 7, 2},
    {"Time at Peak Power [ms]", 7, 0},
    {"Average Power [W]", 7, 2},
    {"Average Power [W/kg]", 7, 2},
    {"Minimum Power [W]", 7, 2},
    {"Minimum Power [W/kg]", 7, 3},
    {"Power Drop [W]", 7, 2},
    {"Power Drop [W/kg]", 7, 2},
    {"Power Drop [W/s]", 7, 2},
    {"Power Drop [W/s/kg]", 7, 3},
    {"Power Drop [%]", 7, 2},
    {"Max Speed [rpm]", 6, 2},
    {"Power at Max Speed [W]", 6, 2},
    {"Time at Max Speed [ms]", 7, 0},
    {"Decline in Power [W]", 7, 2},
    {"Total Energy Produced [J]", 7, 0},
};

constexpr const char* kNoResult = "-";

// Each results column shows the row value one before it.
static_assert(BoutResultsTable::kColumns == BoutResultRow::kValues + 1);

// Columns 14 to 16 hold row values 13 to 15 (MaxSpeed to TimeAtMaxSpeed), shifted by one for the
// Bout column.
bool IsMaxSpeedColumn(int column)
{
    return column >= BoutResultRow::MaxSpeed + 1 && column <= BoutResultRow::TimeAtMaxSpeed + 1;
}

} // namespace

BoutResultsTable::BoutResultsTable(std::size_t rows, const NumberSeparators& separators)
    : separators_(separators), rows_(rows)
{
}

const char* BoutResultsTable::Header(int column)
{
    return kResultColumns[column].header;
}

std::string BoutResultsTable::Format(int column, double value) const
{
    const Column& format = kResultColumns[column];
    if (column == 1)
        return BrakeWeightText(value, ffNumber, format.precision, format.digits, separators_);
    return FloatToText(value, ffNumber, format.precision, format.digits, separators_);
}

bool BoutResultsTable::FillBout(std::size_t row, const BoutAnalysis& analysis, double kg)
{
    Row& cells = rows_.at(row);
    // Clearing first means a refilled row keeps nothing old, and its maximum-speed cells stay
    // empty until FillMaxSpeed.
    cells.fill("");
    cells[0] = std::to_string(row + 1);
    // Written with Format alone, so on the failure path the brake weight is not folded into the
    // extremes; on success the loop writes it again through SetValue.
    cells[1] = Format(1, analysis.GetBout()->GetBrakeWeight());

    BoutResultRow results;
    try {
        results = BoutResultRow::Of(analysis, kg);
    } catch (const Exception&) {
        // A bout whose analysis failed still has its row.
        std::fill(cells.begin() + 2, cells.end(), std::string(kNoResult));
        // Returning here leaves every extreme untouched.
        return false;
    }
    // The maximum-speed cells come with the graphs.
    for (int column = 1; column < kColumns; ++column) {
        if (!IsMaxSpeedColumn(column))
            SetValue(row, column, results.values[column - 1]);
    }
    return true;
}

void BoutResultsTable::SetValue(std::size_t row, int column, double value)
{
    rows_.at(row).at(column) = Format(column, value);
    // Column 1 folds into extremes_[0], and column 18 into extremes_[17].
    TrackMinMax(column - 1, value);
}

void BoutResultsTable::FillMaxSpeed(std::size_t row, const BoutAnalysis& analysis)
{
    const BoutResultRow results = BoutResultRow::MaxSpeedOf(analysis);
    for (int column = 1; column < kColumns; ++column) {
        if (IsMaxSpeedColumn(column))
            SetValue(row, column, results.values[column - 1]);
    }
}

void BoutResultsTable::TrackMinMax(int index, double value)
{
    // The extremes are kept as float; MarkOf formats them again, so a single-precision rounding
    // counts only where it changes the text.
    const auto stored = static_cast<float>(value);
    std::optional<std::pair<float, float>>& extremes = extremes_.at(index);
    if (!extremes) {
        extremes.emplace(stored, stored);
        return;
    }
    extremes->first = std::min(extremes->first, stored);
    extremes->second = std::max(extremes->second, stored);
}

BoutResultsTable::Mark BoutResultsTable::MarkOf(std::size_t row, int column) const
{
    // The Bout and brake weight columns are never marked, nor is any cell of a one-row table.
    if (column < 2 || rows_.size() < 2)
        return Mark::None;
    const auto& extremes = extremes_.at(column - 1);
    if (!extremes)
        return Mark::None;
    const std::string& text = Cell(row, column);
    // Two values that format to the same text both get the mark; Highest is tested first, so a
    // column whose values all read alike shows Highest.
    if (text == Format(column, extremes->second))
        return Mark::Highest;
    if (text == Format(column, extremes->first))
        return Mark::Lowest;
    return Mark::None;
}
