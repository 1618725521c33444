#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "CQelDatabase_SQLite.h"

struct SeveralCopiesOptions {
    // This very program, which runs each copy when started with --copy.
    std::filesystem::path program;
    std::uint64_t seed = 1;
    int copies = 3;
    // Per copy; with seconds above 0 each copy runs that long instead.
    int commands = 100;
    double seconds = 0;
    int busyRetryLimit = CQelDatabase_SQLite::kDefaultBusyRetryLimit;
    // Where the file and the journals go; empty for a temporary folder
    // removed afterwards.
    std::filesystem::path folder;
};

struct SeveralCopiesResult {
    std::vector<std::string> findings;
    // The run in one line: commands, failures, messages, what the file holds.
    std::string summary;
};

// Makes a fresh file, runs the copies on it as processes of their own at the
// same time, waits for them within a bound (ending those that overrun) and
// checks the file against their journals.
SeveralCopiesResult RunSeveralCopies(const SeveralCopiesOptions& options);

// The program's command line: a copy with --copy, else a whole run that
// prints its summary and findings. Returns the exit code.
int SeveralCopiesMain(int argc, char** argv);
