#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "FloatText.h"

class BoutAnalysis;

// The texts of the bout analysis window's results grid: one row of 19 cells
// per bout (bout number, brake weight and seventeen results), and the
// highest and lowest value of every result column for its marks. The window
// shows these texts, and its export writes them as they are shown.
class BoutResultsTable {
public:
    static constexpr int kColumns = 19;
    using Row = std::array<std::string, kColumns>;
    enum class Mark { None, Highest, Lowest };

    explicit BoutResultsTable(std::size_t rows,
                              const NumberSeparators& separators = LocaleNumberSeparators());

    static const char* Header(int column);

    std::size_t Rows() const { return rows_.size(); }
    const Row& GetRow(std::size_t row) const { return rows_.at(row); }
    const std::string& Cell(std::size_t row, int column) const { return rows_.at(row).at(column); }

    // Cells 0 to 13, 17 and 18 of a bout; the per-kilogram cells divide by
    // the counted `kg`. A bout whose results cannot be read gets its
    // number, its brake weight and "-" in every result cell, and leaves the
    // extremes alone. Returns whether the results were read.
    bool FillBout(std::size_t row, const BoutAnalysis& analysis, double kg);
    // Cells 14 to 16 (maximum pedal rate, the power at it, its time) of a
    // bout whose results could be read; their extremes cover every bout
    // given, in whatever order.
    void FillMaxSpeed(std::size_t row, const BoutAnalysis& analysis);

    // Writes a result cell (column 1 to 18) in its column's format and folds
    // the value into the column's extremes.
    void SetValue(std::size_t row, int column, double value);

    // Folds a value into the extremes of results column index + 1 (index 0
    // to 17); the first value of a column sets both.
    void TrackMinMax(int index, double value);

    // A result cell (column 2 on) of a table of more than one row whose text
    // is that of its column's highest (else lowest) value written in the
    // cell's own format.
    Mark MarkOf(std::size_t row, int column) const;

private:
    std::string Format(int column, double value) const;

    NumberSeparators separators_;
    std::vector<Row> rows_;
    // Lowest and highest value of results columns 1 to 18, single precision.
    std::array<std::optional<std::pair<float, float>>, kColumns - 1> extremes_;
};
