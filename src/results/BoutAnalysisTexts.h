#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CQelTestSettings.h"
#include "FloatText.h"

class Analysis;
class BoutResultsTable;
class CQelTest;

// The bout analysis window's own export texts: a compact text with one line
// per bout and an extended text that adds one line per second of every bout.
// The bout results are the window's grid texts as shown; the cells before
// them describe the subject, the test conditions and the indices across the
// bouts.
class BoutAnalysisTexts {
public:
    struct Input {
        const CQelTest& test;        // with its person, group and protocol
        const Analysis& analysis;    // of that test
        bool metric;
        const BoutResultsTable& grid;
        std::string firstName;       // as the window shows them
        std::string lastName;
        std::optional<CQelTestSettings> settings; // the person's, when stored
        float inertia;               // flywheel, kg m²
        NumberSeparators separators;
    };

    explicit BoutAnalysisTexts(const Input& input);

    const std::string& Compact() const { return compact_; }
    const std::string& Extended() const { return extended_; }
    // "<protocol> - <first> <last> - <test date>", which names the file.
    const std::string& Title() const { return title_; }

private:
    // The eighteen cells before a bout's results.
    static std::vector<std::string> PrefixCells(const Input& input, std::size_t bout, float weight);

    std::string compact_;
    std::string extended_;
    std::string title_;
};
