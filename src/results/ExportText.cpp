/*
 * Shapes export cells: Cell cleans a database text, RawCount reads a pulse-log word as unsigned
 * through CounterValue, and RawLine joins code and count with a tab.
 */
#include "ExportText.h"

#include "PulseLog.h"

std::string ExportText::Cell(std::string_view text)
{
    std::string cell;
    cell.reserve(text.size() + 1);
    // Example: "-5" becomes "'-5", and "a\tb" becomes "a b".
    if (!text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos)
        cell += '\'';
    for (char c : text)
        cell += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
    return cell;
}

std::uint32_t ExportText::RawCount(std::int32_t word)
{
    // Read as unsigned: a raised count past 2^31 is stored as a negative word.
    return static_cast<std::uint32_t>(CounterValue(static_cast<std::uint32_t>(word)));
}

std::string ExportText::RawLine(int code, std::uint32_t count)
{
    return std::to_string(code) + '\t' + std::to_string(count);
}
