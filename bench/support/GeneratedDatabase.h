#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "CaQelDatabase.h"

// A database file as a lab fills it over years: 50 groups, 5 000 persons,
// 50 000 tests (every other one with two bouts), made once per run (see
// KeptFile).
namespace GeneratedDatabase {

constexpr int kGroups = 50;
constexpr int kPersons = 5000;
constexpr int kTests = 50000;

const std::filesystem::path& Path();

// Writes that file at path, registered by a first data manager so that every
// later load only reads.
void WriteLabFile(const std::filesystem::path& path);

// Where a generated file lives. With KORVEL_BENCH_DATA naming a folder, the
// file is kept there for later runs, and the other build of a before/after
// pair times the very same file; otherwise it lives in a temporary folder
// removed at exit. make writes the file at the path it is given and runs
// only when the file is missing.
std::filesystem::path KeptFile(const std::string& name, const std::function<void(const std::filesystem::path&)>& make);

std::unique_ptr<CaQelDatabase> Connect(const std::filesystem::path& path);

// Reads every column of every row the data manager loads, and nothing more.
std::int64_t BareScan(sqlite3* db);
// The best of a few bare scans, in seconds.
double BareScanSeconds(sqlite3* db);

double Seconds(const std::chrono::steady_clock::duration& duration);

// The process's resident memory, MB.
double ResidentMegabytes();

// A new empty folder under the system's temporary folder.
std::filesystem::path MakeTemporaryFolder(const std::string& prefix);

} // namespace GeneratedDatabase
