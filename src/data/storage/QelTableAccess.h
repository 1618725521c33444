#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CaQelDatabase.h"
#include "PulseLog.h"
#include "RecordRow.h"
#include "SqliteStatement.h"

// The steps every table controller repeats: each runs one fixed statement on
// the connection from preparing to finalizing. A statement that cannot be
// prepared shows the engine's text (unless silent) and fails; a value that
// cannot be bound fails silently; a statement that fails while running shows
// the engine's text and fails, so that no caller takes an unstored record for
// a stored one.

using StatementBinder = std::function<void(SqliteStatement&)>;
using RowReader = std::function<void(const SqliteStatement&)>;

inline void BindNothing(SqliteStatement&)
{
}

// Runs a CREATE statement silently; true when it succeeded.
bool CreateTable(CaQelDatabase& database, const char* createSql);

// Creates the table when the file lacks it; true only when it was created
// now (not when it existed or the look-up or the creation failed).
bool CreateMissingTable(CaQelDatabase& database, const char* table, const char* createSql);

// Calls read for every row.
bool ReadRows(CaQelDatabase& database, std::string_view sql, const StatementBinder& bind, const RowReader& read,
              SqliteStatement::OnPrepareFailure onFailure = SqliteStatement::OnPrepareFailure::ShowMessage);

// Whether the query gives at least one row; nothing when it failed.
std::optional<bool> FindRow(CaQelDatabase& database, std::string_view sql, const StatementBinder& bind);

// Reads the query's first row, if any, with read: true when there was one,
// nothing when the query failed. On the open write batch's statement when
// there is one, so that a run of many writes compiles the look-up once.
std::optional<bool> ReadFirstRow(CaQelDatabase& database, std::string_view sql, const StatementBinder& bind,
                                 const RowReader& read);

// What the file holds under the record's ID now, by JudgeRow: selectKeysByID
// gives the row of the ID (the few columns the rule reads first), facts
// tells what it holds against the record as this copy read it (its Created,
// and owner when the kind has one). Nothing when the file could not be read.
std::optional<RecordRow> FindRecordRow(CaQelDatabase& database, std::string_view selectKeysByID, std::int32_t id,
                                       double created, std::optional<std::int32_t> owner,
                                       const std::function<RowFacts(const SqliteStatement&)>& facts);


// True when the query gives at least one row (a failed query gives false).
bool HasRow(CaQelDatabase& database, std::string_view sql, const StatementBinder& bind);

// A single insert, update or delete; on the open write batch's statement
// when there is one.
bool Write(CaQelDatabase& database, std::string_view sql, const StatementBinder& bind);

// Takes the next free ID of table and inserts the row in one transaction, so
// that two running copies cannot take the same ID (inside a write batch, the
// batch counts the IDs). assignAndBind writes the
// ID (and whatever else the insert decides) into the record and binds the
// values. False, with nothing stored, when any step fails.
bool InsertWithNextID(CaQelDatabase& database, std::string_view sql, const std::string& table,
                      const std::function<void(SqliteStatement&, std::int32_t id)>& assignAndBind);

// Adds a column that files of earlier versions lack and gives every existing
// row its value, both or neither. 1 when the column is there afterwards
// (another running copy may have added it first), 0 on failure.
int AddColumnIfMissing(CaQelDatabase& database, const std::string& table, const std::string& column,
                       const std::string& type, const std::string& value);

// A log stored as a blob in the row's column (NULL gives an empty log).
std::vector<std::int32_t> ColumnLog(const SqliteStatement& row, int column);

// A stored real truncated toward zero into the 32-bit range.
std::int32_t TruncateToInt32(double value);
