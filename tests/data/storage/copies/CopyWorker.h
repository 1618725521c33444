#pragma once

#include <cstdint>
#include <filesystem>

#include "CQelDatabase_SQLite.h"

struct CopyOptions {
    std::filesystem::path file;
    std::filesystem::path journal;
    int copy = 1;
    std::uint64_t seed = 1;
    // Commands to run; with seconds above 0, runs until they have passed instead.
    int commands = 100;
    double seconds = 0;
    int busyRetryLimit = CQelDatabase_SQLite::kDefaultBusyRetryLimit;
};

// One running copy of the program on the shared file: its own connection
// and data manager, and random commands (chosen by the seed) through the
// manager's operations as the windows use them, with the change poll now
// and then between them. What each command committed, the messages it
// gave and the faults it saw go to the copy's journal. Returns the exit
// code of the copy's process.
int RunCopy(const CopyOptions& options);
