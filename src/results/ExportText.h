#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Pieces of the export texts, which spreadsheets open: cells are separated
// by one tab, lines end with a line feed alone.
class ExportText {
public:
    // A text cell from the database, which other programs write too. A tab,
    // CR or LF would break the row and becomes a blank; a leading "=", "+",
    // "-" or "@" gets an apostrophe so that no spreadsheet runs the text as
    // a formula.
    static std::string Cell(std::string_view text);

    // A word of a stored pulse log as the raw texts print it: counts the
    // counter's wrap raised by 2^28 - 1 are brought back.
    static std::uint32_t RawCount(std::int32_t word);
    // The two cells "<code>\t<count>", the code 192 for a start and 128 for a pulse.
    static std::string RawLine(int code, std::uint32_t count);
};
