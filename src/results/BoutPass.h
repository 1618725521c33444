#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "WorkerPool.h"

class CQelBDataManager;
class CQelTest;

// How the bouts of many tests are read: all in one pass over the bouts table
// that hands each test over as soon as its bouts are in (see
// CQelBDataManager::StreamBouts), and one test alone.
struct BoutReading {
    std::function<bool(const std::vector<CQelTest*>& tests, const std::function<void(CQelTest&)>& ready,
                       std::vector<CQelTest*>& apart)>
        pass;
    std::function<bool(CQelTest& test)> alone;
    // Whether the tests that a failed pass did not reach are read alone, or
    // worked on without bouts.
    bool aloneAfterFailedPass = true;
};

// Through the manager. Quiet: nothing is said when a read fails (the caller
// names the tests it could not use), and the tests a failed pass did not
// reach are read alone. Otherwise a failed read shows the engine's text
// once, and those tests are worked on without bouts.
BoutReading ReadingThrough(CQelBDataManager& manager, bool quiet);

struct WorkWhileReading {
    // On the calling thread, for each test as soon as its bouts are in (read
    // false: they could not be read), by its place in the list.
    std::function<void(std::size_t place, bool read)> prepare;
    // On the workers, for each test prepared.
    std::function<void(std::size_t place)> work;
    // Tests done, tests in all; on the calling thread.
    std::function<void(std::size_t done, std::size_t total)> progress;
    unsigned workers = 0; // 0: the machine's hardware threads
    std::size_t blockTests = 500;
};

// Reads the tests' bouts in one pass while the work runs on the tests read
// so far: a block of tests at a time runs on the workers while the pass reads
// the next, and a block's bouts go again once its work is done, so that at
// most two blocks hold bouts, however many tests there are. A test whose
// bouts lie apart in the file is read again alone once the pass is over and
// worked on again. Returns the outcome of each test's last work, by place; a
// test listed twice is worked on at each place.
std::vector<WorkOutcome> WorkOnTestsWhileReadingBouts(const BoutReading& reading, const std::vector<CQelTest*>& tests,
                                                      const WorkWhileReading& work);
