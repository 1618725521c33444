#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CQelBDataManager;
class CQelTest;

// The compact results of many tests joined into one text, as the browser's
// Export All saves it: every test's bouts read, the test analysed and its
// bout lines appended in the order of the tests, the header line only
// before the first test's lines.
struct AllResults {
    std::string text;
    // The tests that could not be read or analysed, in order; their lines
    // are missing from the text and their messages were not shown.
    std::vector<const CQelTest*> skipped;
};

// Reads the bouts of many tests in one pass (the bouts table has no index on
// TestID, so a read per test is a pass over every bout of the file each
// time). False, with nothing said, when the pass fails: the caller then
// reads test by test, and so says what it always said.
bool LoadBoutsInOnePass(CQelBDataManager& manager, const std::vector<CQelTest*>& tests);

// Reads the bouts through the manager on the calling thread, in one pass for
// the whole run, and analyses and writes the tests a block of `blockTests`
// at a time on `workers` threads (0: the machine's hardware threads) while
// the pass reads the next block; each block's bouts go again once its tests
// are written, so memory holds two blocks' bouts at most, however many tests
// there are (see WorkOnTestsWhileReadingBouts). The text is that of one
// thread. `progress` (tests done, tests in all) is called on the calling
// thread.
AllResults ExportAllResults(CQelBDataManager& manager, const std::vector<CQelTest*>& tests, bool metric,
                            const std::function<void(std::size_t done, std::size_t total)>& progress = {},
                            unsigned workers = 0, std::size_t blockTests = 500);
