/*
 * Keeps a write batch's state on its connection. The constructor registers the batch on the
 * database and the destructor removes it. While it is registered, WithStatement and NextFreeID go
 * through the batch's cached statements and per-table ID counters instead of preparing a statement
 * or reading the next ID for every row.
 */
#include "WriteBatch.h"

#include <sqlite3.h>

#include <limits>
#include <stdexcept>

#include "CaQelDatabase.h"

WriteBatch::WriteBatch(CaQelDatabase& database) : database_(database)
{
    // SQLite reports a nonzero autocommit state when no transaction is open, so a batch can only
    // be made between BEGIN and COMMIT.
    if (database_.GetHandle() == nullptr || sqlite3_get_autocommit(database_.GetHandle()) != 0)
        throw std::logic_error("a write batch needs an open transaction");
    if (database_.writeBatch_ != nullptr)
        throw std::logic_error("a write batch is open already");
    database_.writeBatch_ = this;
}

WriteBatch::~WriteBatch()
{
    database_.writeBatch_ = nullptr;
}

SqliteStatement& WriteBatch::Statement(std::string_view sql, SqliteStatement::OnPrepareFailure onFailure)
{
    auto found = statements_.find(sql);
    if (found == statements_.end())
        found = statements_.emplace(std::string(sql), nullptr).first;
    // One that could not be prepared is tried again, and says why again.
    if (!found->second || !found->second->IsPrepared())
        found->second = std::make_unique<SqliteStatement>(database_.GetHandle(), sql, onFailure);
    found->second->Reset();
    return *found->second;
}

std::int32_t WriteBatch::NextID(const std::string& table)
{
    auto found = nextIDs_.find(table);
    if (found == nextIDs_.end()) {
        // Only the first request for a table reads the file. A 0 from it is not stored, so the
        // next call reads the file again. Example: the file gives 7; this call returns 7 and
        // stores 8.
        const std::int32_t first = database_.NextID(table);
        if (first == 0)
            return 0;
        found = nextIDs_.emplace(table, first).first;
    }
    const std::int32_t id = found->second;
    if (id == 0)
        return 0;
    // Past the largest 32-bit ID the counter turns to 0, and the check above then returns 0 on
    // every later call.
    found->second = id == std::numeric_limits<std::int32_t>::max() ? 0 : id + 1;
    return id;
}

bool WithStatement(CaQelDatabase& database, std::string_view sql,
                        const std::function<bool(SqliteStatement&)>& use)
{
    WriteBatch* batch = database.GetWriteBatch();
    if (batch == nullptr) {
        SqliteStatement statement(database.GetHandle(), sql);
        return use(statement);
    }
    SqliteStatement& statement = batch->Statement(sql);
    const bool done = use(statement);
    statement.Reset();
    return done;
}

std::int32_t NextFreeID(CaQelDatabase& database, const std::string& table)
{
    WriteBatch* batch = database.GetWriteBatch();
    return batch != nullptr ? batch->NextID(table) : database.NextID(table);
}
