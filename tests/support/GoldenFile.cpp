/*
 * Compares text with a file byte for byte, or rewrites the file when the environment variable is
 * "1". On a mismatch it finds the first differing byte and takes the line holding it in each text.
 * It then shows both lines with control and non-ASCII bytes escaped.
 */
#include "GoldenFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// A tab becomes \t. Bytes below 0x20 and from 0x7F upward become \xHH in upper-case hex, so a CR
// shows as \x0D. Reading the bytes as unsigned char keeps bytes above 0x7F from turning negative
// in the comparison.
std::string Visible(const std::string& line)
{
    std::string shown;
    for (unsigned char c : line) {
        if (c == '\t') {
            shown += "\\t";
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

// The line (without its line feed) that holds `offset`, and its number from 1.
std::string LineAt(const std::string& text, std::size_t offset, std::size_t& number)
{
    const std::size_t begin = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    const std::size_t start = offset == 0 || begin == std::string::npos ? 0 : begin + 1;
    number = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
    const std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

::testing::AssertionResult MatchesGoldenFile(const std::string& actual,
                                             const std::filesystem::path& golden)
{
    const char* write = std::getenv("KORVEL_WRITE_GOLDEN");
    if (write != nullptr && std::string(write) == "1") {
        // The write stream's errors are not checked, and success is returned, so in this mode
        // every comparison passes.
        std::ofstream(golden, std::ios::binary) << actual;
        return ::testing::AssertionSuccess() << "written " << golden;
    }
    std::ifstream file(golden, std::ios::binary);
    if (!file)
        return ::testing::AssertionFailure() << "cannot read " << golden;
    const std::string expected{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (actual == expected)
        return ::testing::AssertionSuccess();

    std::size_t offset = 0;
    // The loop stops at the first differing byte. When one text is a prefix of the other, it stops
    // at the shorter text's length.
    while (offset < actual.size() && offset < expected.size() && actual[offset] == expected[offset])
        ++offset;
    // Up to the offset both are the same, so the line number is too.
    std::size_t line = 0;
    const std::string expectedLine = LineAt(expected, offset, line);
    // This overwrites line with the same value.
    const std::string actualLine = LineAt(actual, offset, line);
    std::ostringstream message;
    message << golden.filename().string() << " differs at byte " << offset << ", line " << line << ":\n";
    message << "  expected: " << Visible(expectedLine) << '\n';
    message << "  actual:   " << Visible(actualLine) << '\n';
    message << "  (" << expected.size() << " bytes expected, " << actual.size() << " actual)";
    return ::testing::AssertionFailure() << message.str();
}
