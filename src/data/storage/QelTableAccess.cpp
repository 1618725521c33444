/*
 * Shared helpers that run SQL through prepared statements: a caller passes the SQL, a binder and a
 * row reader, and gets back success, a found flag, or nothing when the statement could not run.
 * Writes show the engine's error to the user; reads show it only when asked to. InsertWithNextID
 * and AddColumnIfMissing each do their work in one transaction, so the chosen ID and its row, or a
 * new column and its values, commit together. ColumnLog and TruncateToInt32 convert values read
 * from rows.
 */
#include "QelTableAccess.h"

#include <cmath>
#include <limits>

#include "SqliteTransaction.h"
#include "UserNotification.h"
#include "WriteBatch.h"

namespace {
using Prepare = SqliteStatement::OnPrepareFailure;

// Runs a prepared and bound write; shows why it failed while running.
bool ExecuteWrite(SqliteStatement& statement)
{
    if (!statement.IsReady())
        return false;
    if (statement.Execute())
        return true;
    statement.ShowError();
    return false;
}

bool Commit(SqliteTransaction& transaction)
{
    if (transaction.Commit())
        return true;
    Notifier().Show(Notice{transaction.ErrorText(), ""});
    return false;
}
} // namespace

bool CreateTable(CaQelDatabase& database, const char* createSql)
{
    return SqliteStatement(database.GetHandle(), createSql, Prepare::Silent).Execute();
}

bool CreateMissingTable(CaQelDatabase& database, const char* table, const char* createSql)
{
    return database.TableExists(table) == 1 && CreateTable(database, createSql);
}

// True only when the walk reached the last row. A step error part way through returns false after
// read has already seen the earlier rows, and the error is shown only with ShowMessage.
bool ReadRows(CaQelDatabase& database, std::string_view sql, const StatementBinder& bind, const RowReader& read,
              Prepare onFailure)
{
    SqliteStatement statement(database.GetHandle(), sql, onFailure);
    bind(statement);
    if (!statement.IsReady())
        return false;
    while (statement.NextRow())
        read(statement);
    if (statement.Done())
        return true;
    if (onFailure == Prepare::ShowMessage)
        statement.ShowError();
    return false;
}

// Three outcomes: nullopt when the statement could not be prepared, bound or stepped; false when
// it ran and gave no row; true after read has seen the first row. No later row is stepped.
std::optional<bool> ReadFirstRow(CaQelDatabase& database, std::string_view sql, const StatementBinder& bind,
                                 const RowReader& read)
{
    bool found = false;
    const bool ran = WithStatement(database, sql, [&](SqliteStatement& statement) {
        bind(statement);
        if (!statement.IsReady())
            return false;
        if (statement.NextRow()) {
            found = true;
            read(statement);
            return true;
        }
        if (statement.Done())
            return true;
        statement.ShowError();
        return false;
    });
    if (!ran)
        return std::nullopt;
    return found;
}

std::optional<bool> FindRow(CaQelDatabase& database, std::string_view sql, const StatementBinder& bind)
{
    return ReadFirstRow(database, sql, bind, [](const SqliteStatement&) {});
}

std::optional<RecordRow> FindRecordRow(CaQelDatabase& database, std::string_view selectKeysByID, std::int32_t id,
                                       double created, std::optional<std::int32_t> owner,
                                       const std::function<RowFacts(const SqliteStatement&)>& facts)
{
    // Stays empty when no row has the ID; JudgeRow then receives that empty value together with
    // created and owner.
    std::optional<RowFacts> row;
    const std::optional<bool> read = ReadFirstRow(
        database, selectKeysByID, [id](SqliteStatement& statement) { statement.BindInt(id); },
        [&](const SqliteStatement& statement) { row = facts(statement); });
    if (!read)
        return std::nullopt;
    return JudgeRow(row, created, owner);
}

bool HasRow(CaQelDatabase& database, std::string_view sql, const StatementBinder& bind)
{
    // A read that could not run counts as no row here, where FindRow would return nothing.
    return FindRow(database, sql, bind).value_or(false);
}

bool Write(CaQelDatabase& database, std::string_view sql, const StatementBinder& bind)
{
    return WithStatement(database, sql, [&](SqliteStatement& statement) {
        bind(statement);
        return ExecuteWrite(statement);
    });
}

bool InsertWithNextID(CaQelDatabase& database, std::string_view sql, const std::string& table,
                      const std::function<void(SqliteStatement&, std::int32_t id)>& assignAndBind)
{
    // The ID is picked and the row written in one transaction, so NextFreeID and the insert see
    // the same table. An ID of 0 ends the call with nothing written, and the commit runs only
    // after a successful write.
    SqliteTransaction transaction(database);
    if (!transaction.IsActive()) {
        Notifier().Show(Notice{transaction.ErrorText(), ""});
        return false;
    }
    return WithStatement(database, sql, [&](SqliteStatement& statement) {
        if (!statement.IsPrepared())
            return false;
        const std::int32_t id = NextFreeID(database, table);
        if (id == 0)
            return false;
        assignAndBind(statement, id);
        return ExecuteWrite(statement) && Commit(transaction);
    });
}

int AddColumnIfMissing(CaQelDatabase& database, const std::string& table, const std::string& column,
                       const std::string& type, const std::string& value)
{
    sqlite3* db = database.GetHandle();
    // The column exists when a COUNT over it prepares, so no schema read is needed.
    if (SqliteStatement(db, "SELECT COUNT(" + column + ") FROM " + table, Prepare::Silent).IsPrepared())
        return 1;
    SqliteTransaction transaction(db);
    if (!transaction.IsActive()) {
        Notifier().Show(Notice{transaction.ErrorText(), ""});
        return 0;
    }
    SqliteStatement alter(db, "ALTER TABLE " + table + " ADD " + column + " " + type, Prepare::Silent);
    if (!alter.IsPrepared()) {
        // Another running copy upgraded the file after we looked.
        if (alter.ErrorText().starts_with("duplicate column name"))
            return 1;
        alter.ShowError();
        return 0;
    }
    if (!ExecuteWrite(alter))
        return 0;
    // Gives every existing row the value, in the same transaction as the ALTER, so the column
    // never commits without it.
    SqliteStatement update(db, "UPDATE " + table + " SET " + column + " = " + value);
    return ExecuteWrite(update) && Commit(transaction) ? 1 : 0;
}

std::vector<std::int32_t> ColumnLog(const SqliteStatement& row, int column)
{
    const std::span<const unsigned char> blob = row.ColumnBlobBytes(column);
    return DecodeLog(blob.data(), blob.size());
}

std::int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    // Clamps before truncating, so a value outside the int32 range still converts: 3e9 gives
    // 2147483647, and -2.7 gives -2.
    return static_cast<std::int32_t>(std::trunc(std::fmin(std::fmax(value, kLowest), kHighest)));
}
