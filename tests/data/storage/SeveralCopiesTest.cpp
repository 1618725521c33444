#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "SeveralCopies.h"

namespace {

struct SeveralCopiesCase {
    const char* name;
    std::uint64_t seed;
    int commands;
    int busyRetryLimit;
};

void PrintTo(const SeveralCopiesCase& run, std::ostream* out)
{
    *out << run.name;
}

// The run in its short form; the same program runs any seed for as long as
// one likes by hand (korvel-several-copies --help). Waiting next to no time
// for a locked file makes many commands fail on the other copies' locks,
// and a failed command must leave nothing behind.
const SeveralCopiesCase kCases[] = {
    {"Seed1", 1, 150, CQelDatabase_SQLite::kDefaultBusyRetryLimit},
    {"Seed2OnATightlyLockedFile", 2, 100, 2},
};

class SeveralCopiesTest : public ::testing::TestWithParam<SeveralCopiesCase> {};

// Three copies of the data manager, each a process of its own on one file,
// store, edit, move, assign, merge and remove groups, persons, protocols and
// tests at random, import from another file and keep test settings,
// reloading in bursts as the change poll does and working stale in between.
// Each row of a record, followed by its ID, stays where the last committed
// write of that row meant it, and a record stored again says so; nothing
// committed is lost but by a removal of what the removing copy showed; no
// delete or edit lands on another record than the one meant, no import
// doubles a record that its matching rule would find, no edit undoes another
// copy's field, no settings are written from a failed read; no row points to
// a missing one and the file is intact.
TEST_P(SeveralCopiesTest, EveryRecordEndsWhereItsLastCommittedWriteMeantIt)
{
    SeveralCopiesOptions options;
    options.program = KORVEL_SEVERAL_COPIES;
    options.seed = GetParam().seed;
    options.commands = GetParam().commands;
    options.busyRetryLimit = GetParam().busyRetryLimit;
    const SeveralCopiesResult result = RunSeveralCopies(options);
    std::string findings;
    for (const std::string& finding : result.findings)
        findings += "\n  " + finding;
    EXPECT_TRUE(result.findings.empty()) << result.summary << findings;
}

INSTANTIATE_TEST_SUITE_P(OneFile, SeveralCopiesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SeveralCopiesCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
