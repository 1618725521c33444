/*
 * Prepares SQLite files for tests: damaged tables, files of unrelated layout, and data written
 * through the data manager. It also offers a lazily opened connection that waits on locks, and
 * runs the sqlite3 command-line tool in a child process. DamageTable looks up a table's root page,
 * closes the connection, and overwrites that page in the file directly.
 */
#include "SqliteTestFile.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <stdexcept>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "QelSchema.h"
#include "WorkingFile.h"

// Five table definitions joined with semicolons, so one Exec call runs them all.
const char* const kOlderLayoutTables =
    "CREATE TABLE Groups ( ID integer primary key not null, Name varchar(50), ContactLastName "
    "varchar(50), ContactFirstName varchar(25), ContactPhone varchar(20), ContactEmail varchar(50), "
    "Created double, AdditionalInfo text );"
    "CREATE TABLE Persons ( ID integer primary key not null, LastName varchar(75), FirstName "
    "varchar(50), StreetAddress varchar(50), PostCode varchar(50), Town varchar(50), Country "
    "varchar(50), Phone varchar(50), EMail varchar(50), GroupID integer, Sex varchar(1), DateOfBirth "
    "double, Height integer, Weight integer, Created double, AdditionalInfo text);"
    "CREATE TABLE KorvelQVXTests ( ID integer primary key not null, PersonID integer, Created double, "
    "Name varchar(50), Supervisor varchar(50), AdditionalInfo text, PersonWeight double, BrakeWeight "
    "integer, TestDuration integer, FlyWheelLog blob, HeartRateLog blob, Inertia integer);"
    "CREATE TABLE KorvelQVXTestSettings ( PersonID integer primary key not null, SeatHeight integer, "
    "TestTime integer, BrakeWeight integer);"
    "CREATE TABLE KorvelQVXBouts ( ExecuteNumber integer, BrakeWeight double, Duration integer, "
    "FlyWheelLog blob, HeartRateLog blob, TestID integer);";

// Nothing is opened here; Connection opens the file on first use.
SqliteTestFile::SqliteTestFile(const std::string& name) : path_(dir_ / name) {}

SqliteTestFile::~SqliteTestFile()
{
    Disconnect();
}

void SqliteTestFile::Disconnect()
{
    // Closing a null handle is a no-op in SQLite, and resetting db_ lets the next Connection
    // reopen the file.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

sqlite3* SqliteTestFile::Connection()
{
    if (db_)
        return db_;
    // sqlite3_open can leave a handle even on failure, so its message is read before Disconnect
    // frees it.
    if (sqlite3_open(path_.c_str(), &db_) != SQLITE_OK) {
        const std::string error = sqlite3_errmsg(db_);
        Disconnect();
        throw std::runtime_error(error);
    }
    // Waits for the code under test to finish its writes, as another program would.
    sqlite3_busy_timeout(db_, 10000);
    return db_;
}

void SqliteTestFile::Exec(const std::string& sql)
{
    // sqlite3_exec runs the statements in order and stops at the first failing one. Earlier ones
    // stay applied.
    if (sqlite3_exec(Connection(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
}

std::string SqliteTestFile::QueryText(const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(Connection(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    std::string text;
    const int rc = sqlite3_step(statement);
    // Only the first column of the first row is read. No row or a NULL gives an empty string. The
    // length from column_bytes keeps any embedded NUL bytes.
    if (rc == SQLITE_ROW && sqlite3_column_text(statement, 0))
        text.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    sqlite3_finalize(statement);
    // The step's status is checked after the finalize, so the statement is freed on every path.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errstr(rc));
    return text;
}

std::int64_t SqliteTestFile::QueryInt(const std::string& sql)
{
    const std::string text = QueryText(sql);
    // An empty text, from no row or a NULL, gives 0. Text that is not numeric makes stoll throw.
    return text.empty() ? 0 : std::stoll(text);
}

void SqliteTestFile::DamageTable(const std::string& table)
{
    const std::int64_t page = QueryInt("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'");
    const std::int64_t size = QueryInt("PRAGMA page_size");
    // A missing table gives 0. Page 1 holds the file header and schema, so damaging it would break
    // the whole file rather than one table.
    if (page < 2)
        throw std::runtime_error("no table " + table + " beyond the first page");
    // Closed first, so no connection holds pages or locks while bytes change underneath SQLite.
    Disconnect();
    std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
    // Pages count from 1, so root page 3 with a 4096-byte page size starts at byte 8192.
    file.seekp((page - 1) * size);
    // The whole root page is overwritten with one repeated byte.
    const std::string garbage(static_cast<std::size_t>(size), '\x5a');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    // This catches a failed open, seek or write alike.
    if (!file)
        throw std::runtime_error("cannot damage " + path_.string());
}

void MakeDamagedGroupsFile(SqliteTestFile& file)
{
    // Fills Groups with 200 rows, IDs 1 to 200 named "Group 1" to "Group 200", before its root
    // page is damaged.
    file.Exec(std::string(kCreateGroups) + kCreatePersons +
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
              "INSERT INTO Groups (ID, Name) SELECT i, 'Group ' || i FROM n;");
    file.DamageTable("Groups");
}

void MakeDamagedWorkingFile(SqliteTestFile& file)
{
    // Closed so that the helper's connection does not hold the file while the manager opens its
    // own.
    file.Disconnect();
    {
        auto connection = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
        if (!connection->Open(file.PathText()))
            throw std::runtime_error("cannot open " + file.PathText());
        CQelBDataManager manager(std::move(connection));
        WorkingFile::WatchChanges(*manager.GetDatabase());
        CQelGroup group;
        group.SetName("Sprinters");
        CQelGroup* stored = manager.AddGroup(group);
        FlyWheelLog log{-1, 1000};
        // 249 more entries, from 8000 up to 1744000 in steps of 7000, follow the two initial
        // values.
        for (std::int32_t i = 1; i < 250; ++i)
            log.push_back(1000 + i * 7000);
        // One transaction around all 300 persons and tests, so they commit together rather than
        // one by one.
        manager.BeginTransaction();
        for (int n = 0; n < 300; ++n) {
            CQelPerson person(stored);
            person.SetLastName("Runner " + std::to_string(n));
            CQelTest test(manager.AddPerson(person));
            test.SetFlyWheelLog(log);
            manager.AddTest(test);
        }
        manager.EndTransaction();
    }
    // The block above has closed the manager and its connection, so DamageTable reads the root
    // page through a fresh connection of its own.
    file.DamageTable("KorvelQVXTests");
}

void MakeForeignFile(SqliteTestFile& file)
{
    file.Exec("CREATE TABLE notes (id integer primary key, text text);"
              "CREATE TABLE GroupsOfNotes (id integer);"
              "INSERT INTO notes (text) VALUES ('keep me');");
    // Closed so that the code under test finds the file with no connection left open.
    file.Disconnect();
}

void MakeForeignGroupsFile(SqliteTestFile& file)
{
    // A Groups table with different columns and one row.
    file.Exec("CREATE TABLE Groups (GroupNo integer primary key, Title text, Members integer);"
              "INSERT INTO Groups (Title, Members) VALUES ('Choir', 24);");
    file.Disconnect();
}

std::string RunSqliteTool(const std::filesystem::path& file, const std::string& sql)
{
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("cannot create a pipe");
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot start sqlite3");
    if (child == 0) {
        // stdout and stderr share the pipe, so output and error messages arrive in the order
        // written.
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        // Only the duplicated descriptors stay open in the child.
        close(out[0]);
        close(out[1]);
        // execlp searches PATH for the tool. -bail stops at the first error and gives a non-zero
        // exit status. The SQL is passed as one argument.
        execlp("sqlite3", "sqlite3", "-batch", "-bail", file.c_str(), sql.c_str(), static_cast<char*>(nullptr));
        // Reached only if exec failed. _exit skips atexit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
    // Once the parent's write end is closed, read sees end-of-file when the child exits.
    close(out[1]);
    std::string output;
    char buffer[4096];
    ssize_t got;
    // The pipe is drained before waitpid, so a child writing more than the pipe holds does not
    // block forever.
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Death by a signal, a failing statement, or exit 127 from a missing tool all throw, with the
    // captured output in the message.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("sqlite3 failed: " + output);
    return output;
}
