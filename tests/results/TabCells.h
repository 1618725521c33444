#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

// The cells of one line of a tab-separated text, as the exports write it,
// lines counted from 0 (without the cell the last tab opens).
inline std::vector<std::string> TabCells(const std::string& text, std::size_t line)
{
    std::istringstream lines(text);
    std::string wanted;
    for (std::size_t i = 0; i <= line; ++i)
        std::getline(lines, wanted);
    std::vector<std::string> cells;
    std::istringstream row(wanted);
    for (std::string cell; std::getline(row, cell, '\t');)
        cells.push_back(cell);
    return cells;
}
