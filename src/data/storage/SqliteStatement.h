#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One statement from preparation to finalization. Every database operation
// makes one of these, binds its values in order, steps it and lets it go;
// only a write batch keeps one for the next row of the same kind. Failures
// are sticky until Reset: once preparing or a bind has failed, stepping does
// nothing and reports failure, and ErrorText() keeps the engine's text of the
// first failure.
class SqliteStatement {
public:
    enum class OnPrepareFailure { ShowMessage, Silent };

    // A null handle counts as a statement that could not be prepared.
    SqliteStatement(sqlite3* db, std::string_view sql,
                    OnPrepareFailure onFailure = OnPrepareFailure::ShowMessage);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool IsPrepared() const { return stmt_ != nullptr; }

    // Each call binds the next parameter, from 1 on. Values are copied.
    SqliteStatement& BindInt(std::int32_t value);
    SqliteStatement& BindDouble(double value);
    // A text kept in the file: stored as Windows-1252 bytes.
    SqliteStatement& BindText(std::string_view utf8);
    // A text the engine itself compares (names in the schema, file paths).
    SqliteStatement& BindUtf8(std::string_view utf8);
    SqliteStatement& BindBlob(const std::vector<unsigned char>& bytes);
    // True when preparing, every bind and every step so far succeeded.
    bool IsReady() const;
    // Rewinds a prepared statement for another run: no values bound, the next
    // bind is the first parameter again, the last run's failure forgotten. A
    // statement that could not be prepared stays that way.
    void Reset();

    // Steps once: true when a row came back. After false, Done() tells an
    // exhausted query from a failure.
    bool NextRow();
    // Runs the statement to its end; true only when the engine finished it
    // (a write that is not finished was not stored).
    bool Execute();
    bool Done() const;
    // The engine's result code of the last failure or step.
    int Result() const { return result_; }
    const std::string& ErrorText() const { return error_; }
    // Shows ErrorText() to the user.
    void ShowError() const;

    bool ColumnIsNull(int column) const;
    // The storage class of the column's value; valid until the value is read
    // in another form.
    enum class ColumnKind { Null, Number, Text, Blob };
    ColumnKind ColumnType(int column) const;
    std::int64_t ColumnInt64(int column) const;
    // Values beyond the 32-bit range are clamped to it.
    std::int32_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    // A stored text, converted from Windows-1252.
    std::string ColumnText(int column) const;
    // A text of the engine's own (pragma answers, schema texts).
    std::string ColumnUtf8(int column) const;
    std::vector<unsigned char> ColumnBlob(int column) const;
    // The column's bytes where the engine keeps them, valid until the next
    // step or another read of the column.
    std::span<const unsigned char> ColumnBlobBytes(int column) const;

private:
    bool CanBind() const;
    void Bound(int rc);
    void Fail(int rc);

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int nextParameter_ = 1;
    int result_ = 0;
    std::string error_;
};

// A name made safe to stand in SQL text as an identifier.
std::string QuoteIdentifier(std::string_view name);

// True for names of letters, digits and underscores not starting with a digit.
bool IsPlainIdentifier(std::string_view name);
