#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "CaQelDatabase.h"

// A database file as a lab fills it over years: 50 groups, 5 000 persons,
// 50 000 tests (every other one with two bouts), made once per run in a
// temporary folder and removed at exit.
namespace GeneratedDatabase {

constexpr int kGroups = 50;
constexpr int kPersons = 5000;
constexpr int kTests = 50000;

const std::filesystem::path& Path();

std::unique_ptr<CaQelDatabase> Connect(const std::filesystem::path& path);

// Reads every column of every row the data manager loads, and nothing more.
std::int64_t BareScan(sqlite3* db);
// The best of a few bare scans, in seconds.
double BareScanSeconds(sqlite3* db);

double Seconds(const std::chrono::steady_clock::duration& duration);

// A new empty folder under the system's temporary folder.
std::filesystem::path MakeTemporaryFolder(const std::string& prefix);

} // namespace GeneratedDatabase
