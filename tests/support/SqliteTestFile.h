#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "TempDir.h"

struct sqlite3;

// A database file in a fresh temporary folder, plus a connection of its own
// that plays another program working on the same file: it sets up rows,
// reads back what the code under test stored and holds locks. Its statements
// throw std::runtime_error with the engine's text when they fail.
class SqliteTestFile {
public:
    explicit SqliteTestFile(const std::string& name = "test.s3db");
    ~SqliteTestFile();
    SqliteTestFile(const SqliteTestFile&) = delete;
    SqliteTestFile& operator=(const SqliteTestFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string PathText() const { return path_.string(); }
    const TempDir& Folder() const { return dir_; }

    // Runs one or more statements.
    void Exec(const std::string& sql);
    // The first column of the first row; empty or 0 without a row.
    std::string QueryText(const std::string& sql);
    std::int64_t QueryInt(const std::string& sql);
    // Drops this connection, for instance so that a test can replace the file.
    void Disconnect();
    // Overwrites the first page of the table's rows with bytes the engine
    // cannot read, as a failing disk would; the schema on the first page
    // stays readable. Needs the table to lie beyond the first page.
    void DamageTable(const std::string& table);

private:
    sqlite3* Connection();

    TempDir dir_;
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
};

// The tables of groups, persons, tests, test settings and bouts as an older
// version of the program made them, before the columns that upgrades add.
extern const char* const kOlderLayoutTables;

// Files the program must refuse to work in, left unconnected: groups whose
// rows lie on a page the engine cannot read, another program's database (a
// table of its own with a row, none of this program's tables), and another
// program's database whose table of its own happens to be named Groups.
void MakeDamagedGroupsFile(SqliteTestFile& file);
void MakeForeignFile(SqliteTestFile& file);
void MakeForeignGroupsFile(SqliteTestFile& file);
// A working file as this program leaves it (every table, a group, persons
// and a few hundred tests with their logs), of which a failing disk then
// spoiled the first page of the tests: only a read of the tests finds it.
void MakeDamagedWorkingFile(SqliteTestFile& file);

// Runs the sqlite3 command-line tool in its own process on a file and
// returns what it printed; throws when it exits with an error.
std::string RunSqliteTool(const std::filesystem::path& file, const std::string& sql);
