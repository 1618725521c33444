/*
 * Builds the two ways of reading bouts through the manager and drives work on many tests while
 * their bouts are read. ReadingThrough wraps StreamBouts and LoadBouts into a BoutReading and
 * silences this thread's notices when quiet. WorkOnTestsWhileReadingBouts hands every test that
 * the pass delivers to take, which prepares it and adds its places to a block. A full block starts
 * on a WorkerBatch once the previous block is waited for and its bouts are cleared. After the
 * pass, the tests it did not hand over are taken, and then the tests returned in `apart` are read
 * alone and worked on again.
 */
#include "BoutPass.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "CQelBDataManager.h"
#include "QuietNotices.h"

namespace {

// Runs a read of bouts. Quiet: nothing is said, and a failure answers false;
// otherwise the failure passes on.
bool Read(bool quiet, const std::function<bool()>& read)
{
    // The guard sits in an optional so that it exists only when quiet and lasts exactly as long as
    // the read.
    std::optional<QuietNotices> silence;
    if (quiet)
        silence.emplace();
    // Only std::exception is caught; anything else passes on even when quiet.
    try {
        return read();
    } catch (const std::exception&) {
        if (!quiet)
            throw;
        return false;
    }
}

} // namespace

BoutReading ReadingThrough(CQelBDataManager& manager, bool quiet)
{
    BoutReading reading;
    reading.aloneAfterFailedPass = quiet;
    // What `ready` raises passes on; a failure of the read itself is a
    // failed pass.
    reading.pass = [&manager, quiet](const std::vector<CQelTest*>& tests, const std::function<void(CQelTest&)>& ready,
                                     std::vector<CQelTest*>& apart) {
        // An exception from `ready` is held, not let out of the StreamBouts callback, so that Read
        // does not take it for a failed read and, when quiet, swallow it; once one is held, later
        // tests are skipped, and it is rethrown after the stream ends.
        std::exception_ptr raised;
        const bool read = Read(quiet, [&] {
            // The pass counts as read only when StreamBouts answers 1; any other answer is a
            // failed pass.
            return manager.StreamBouts(
                       tests,
                       [&](CQelTest& test) {
                           if (raised)
                               return;
                           try {
                               ready(test);
                           } catch (...) {
                               raised = std::current_exception();
                           }
                       },
                       apart) == 1;
        });
        if (raised)
            std::rethrow_exception(raised);
        return read;
    };
    reading.alone = [&manager, quiet](CQelTest& test) {
        return Read(quiet, [&] {
            // LoadBouts answers nothing here, so reaching the next line means read; a failure
            // shows only as an exception.
            manager.LoadBouts(test);
            return true;
        });
    };
    return reading;
}

std::vector<WorkOutcome> WorkOnTestsWhileReadingBouts(const BoutReading& reading, const std::vector<CQelTest*>& tests,
                                                      const WorkWhileReading& work)
{
    // placesOf maps each test to all of its places, so a test listed twice is prepared and queued
    // at each place by one call of take.
    std::vector<WorkOutcome> outcomes(tests.size());
    std::unordered_map<const CQelTest*, std::vector<std::size_t>> placesOf;
    for (std::size_t i = 0; i < tests.size(); ++i)
        placesOf[tests[i]].push_back(i);
    // Marks places already given to take, so that after a failed pass only the rest are taken.
    std::vector<bool> handed(tests.size(), false);
    const unsigned workers = work.workers ? work.workers : HardwareWorkers();
    // A blockTests of 0 becomes 1, so each take still starts a block.
    const std::size_t blockTests = std::max<std::size_t>(work.blockTests, 1);

    std::vector<std::size_t> block;   // prepared, waiting for the workers
    std::vector<std::size_t> running; // on the workers
    std::optional<WorkerBatch> batch;
    // Tests of finished blocks, added to the batch's own count so that progress runs across
    // blocks.
    std::size_t finished = 0;
    // Waits for the running block, keeps its outcomes and lets its bouts go.
    auto finishRunning = [&] {
        if (!batch)
            return;
        batch->Wait([&](std::size_t done, std::size_t) {
            if (work.progress)
                work.progress(std::min(finished + done, tests.size()), tests.size());
        });
        for (std::size_t k = 0; k < running.size(); ++k)
            outcomes[running[k]] = {batch->TakeNotices(k), batch->Error(k)};
        // Bouts are cleared only after the wait, because until then the workers still read them.
        batch.reset();
        for (const std::size_t place : running)
            tests[place]->SetBouts({});
        finished += running.size();
        running.clear();
    };
    auto startBlock = [&] {
        // The running block is always finished first, so at most one block is on the workers while
        // the pass fills the next.
        finishRunning();
        if (block.empty())
            return;
        running.swap(block);
        batch.emplace(running.size(), workers, [&](std::size_t k) { work.work(running[k]); });
    };
    auto take = [&](CQelTest& test, bool read) {
        // Example: tests {A, B, A} give placesOf[A] = {0, 2}; when A is ready, places 0 and 2 both
        // join the block with the same read flag.
        for (const std::size_t place : placesOf[&test]) {
            handed[place] = true;
            if (work.prepare)
                work.prepare(place, read);
            block.push_back(place);
        }
        // With blockTests 500, the 500th place starts the block; a test with two places can make
        // it 501.
        if (block.size() >= blockTests)
            startBlock();
    };

    std::vector<CQelTest*> apart;
    const bool passed = reading.pass(tests, [&](CQelTest& test) { take(test, true); }, apart);
    if (!passed) {
        for (std::size_t i = 0; i < tests.size(); ++i) {
            // When aloneAfterFailedPass is false, the && skips reading.alone and the test is
            // prepared with read false.
            if (!handed[i])
                take(*tests[i], reading.aloneAfterFailedPass && reading.alone(*tests[i]));
        }
    }
    // The pass's last block is waited for before the apart tests are taken; their second work
    // overwrites their earlier outcomes.
    startBlock();
    finishRunning();
    // Worked on once already with the bouts before the gap; now with all.
    for (CQelTest* test : apart)
        take(*test, reading.alone(*test));
    // The apart tests form a block of their own, started even when it is smaller than blockTests.
    startBlock();
    finishRunning();
    return outcomes;
}
