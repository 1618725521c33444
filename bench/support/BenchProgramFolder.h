#pragma once

#include <filesystem>

// A program folder whose settings name the given database file, so that
// every start of the main window is a later start (no dialog, no copy of
// the default protocols, no welcome screen). Points the program back at
// its own folder and removes this one when it ends.
class BenchProgramFolder {
public:
    explicit BenchProgramFolder(const std::filesystem::path& database);
    ~BenchProgramFolder();
    BenchProgramFolder(const BenchProgramFolder&) = delete;
    BenchProgramFolder& operator=(const BenchProgramFolder&) = delete;

    // Writes such settings into an existing folder that is kept.
    static void WriteSettings(const std::filesystem::path& folder, const std::filesystem::path& database);

private:
    std::filesystem::path folder_;
};
