#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "SqliteStatement.h"

class CaQelDatabase;

// Many rows written in one transaction that holds the file's write lock (a
// synchronisation run). While the batch is open, the connection's writes
// keep each statement prepared for the next row of the same kind instead of
// compiling its text again, and new IDs are counted up from the largest
// stored when a table is first asked: no other connection can insert until
// the transaction ends. An ID whose insert failed is not given again; the
// run that owns the batch rolls back on any failure anyway.
class WriteBatch {
public:
    // Raises std::logic_error when no transaction is open on the connection
    // or another batch is.
    explicit WriteBatch(CaQelDatabase& database);
    // Finalizes the kept statements.
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // The statement of the text, prepared on first use and rewound.
    SqliteStatement& Statement(std::string_view sql,
                               SqliteStatement::OnPrepareFailure onFailure = SqliteStatement::OnPrepareFailure::ShowMessage);
    // The next free ID of the table; 0 on failure or past the 32-bit range.
    std::int32_t NextID(const std::string& table);

private:
    CaQelDatabase& database_;
    std::map<std::string, std::unique_ptr<SqliteStatement>, std::less<>> statements_;
    std::map<std::string, std::int32_t> nextIDs_;
};

// Runs use on the statement of the text: the open batch's, else one of its
// own for this call. The batch's statement is rewound afterwards, so that it
// does not hold the transaction open; use must not run the same text again
// while it steps.
bool WithStatement(CaQelDatabase& database, std::string_view sql,
                        const std::function<bool(SqliteStatement&)>& use);

// The next free ID of the table: counted by the open batch, else read from
// the file. 0 on failure.
std::int32_t NextFreeID(CaQelDatabase& database, const std::string& table);
