/*
 * Builds a default database file: a fresh SQLite file beside the target, named with a .partial
 * suffix, gets the page size, every table of kQelTables, the counter row and the default rows, and
 * only when all of that succeeded is it renamed onto the requested path.
 */
#include "DefaultDatabase.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "CQelDatabase_SQLite.h"
#include "QelSchema.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"

extern const char* const kDefaultDatabaseRows;

namespace {

using Prepare = SqliteStatement::OnPrepareFailure;

bool Run(sqlite3* db, const char* sql)
{
    return SqliteStatement(db, sql, Prepare::Silent).Execute();
}

bool FillDefaultDatabase(sqlite3* db)
{
    // Runs before any table exists, since the engine changes the page size at once only while the
    // file is still empty.
    if (!Run(db, "PRAGMA page_size = 1024;"))
        return false;
    SqliteTransaction transaction(db);
    if (!transaction.IsActive())
        return false;
    for (const QelTable& table : kQelTables)
        if (!Run(db, table.create))
            return false;
    // The && chain stops at the first failing step, so Commit runs only after the counter row and
    // every default row went in; sqlite3_exec runs each statement of the row text in turn.
    return Run(db, kInsertCounterRow) &&
           sqlite3_exec(db, kDefaultDatabaseRows, nullptr, nullptr, nullptr) == SQLITE_OK &&
           transaction.Commit();
}

} // namespace

bool WriteDefaultDatabase(const std::string& path)
{
    const std::string partial = path + ".partial";
    std::error_code error;
    std::filesystem::remove(partial, error);
    bool written;
    {
        CQelDatabase_SQLite database("Temp Qel Database");
        written = database.Open(partial) && FillDefaultDatabase(database.GetHandle());
    }
    // rename replaces a file already at path; when it fails, error is set and the partial file is
    // removed below.
    if (written)
        std::filesystem::rename(partial, path, error);
    if (!written || error) {
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}
