/*
 * Checks the export text helpers. Cell makes a value fit one tab-separated cell that a spreadsheet
 * will not evaluate, and RawCount and RawLine turn log words into raw-data lines.
 */
#include <gtest/gtest.h>

#include "ExportText.h"

TEST(ExportTextTest, TextCellsCannotBreakARowOrRunAsAFormula)
{
    // Tab, CR and LF each become one space, so CR LF leaves two spaces. A leading =, +, - or @
    // gets an apostrophe in front, while the same signs later in the text stay as they are.
    const std::pair<std::string, std::string> cases[] = {
        {"Meyer", "Meyer"},
        {"a\tb\r\nc", "a b  c"},
        {"=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"},
        {"+1", "'+1"},
        {"-Sprinters", "'-Sprinters"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"A-B = C", "A-B = C"},
        {"", ""},
    };
    for (const auto& [text, cell] : cases)
        EXPECT_EQ(ExportText::Cell(text), cell) << text;
}

TEST(ExportTextTest, RawCountsUndoTheWrapRaise)
{
    // Words up to 268435455 are kept unchanged, while 268435456 gives 1 and 268435460 gives 5.
    const std::pair<std::int32_t, std::uint32_t> cases[] = {
        {1000, 1000},
        {268435455, 268435455},
        {268435456, 1},
        {268435460, 5},
    };
    for (const auto& [word, count] : cases)
        EXPECT_EQ(ExportText::RawCount(word), count) << word;
    EXPECT_EQ(ExportText::RawLine(192, 1000), "192\t1000");
}
