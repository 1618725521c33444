/*
 * Wraps one prepared SQLite statement together with the failure state that its binds and steps
 * share. The constructor prepares the text unless the handle is null or the connection's damage
 * watch has already seen damage. Fail keeps the first failure's text and passes every failing code
 * to that watch, so damage met by one statement is seen by the next. Binds fill parameters left to
 * right through nextParameter_, and steps go through NextRow. result_ holds the last code, and
 * once it is a failure it stops all further binds and steps until Reset. Text passes through a
 * Windows-1252 conversion in BindText and ColumnText, but not in the Utf8 variants.
 */
#include "SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

#include "DamagedFileWatch.h"
#include "UserNotification.h"
#include "Windows1252.h"

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql, OnPrepareFailure onFailure)
    : db_(db)
{
    const DamagedFileWatch* watch = DamagedFileWatch::Over(db_);
    if (!db_) {
        // A null handle leaves stmt_ null, so IsPrepared is false and every later bind and step
        // does nothing and reports failure.
        result_ = SQLITE_MISUSE;
        error_ = "no database is open";
    } else if (watch != nullptr && watch->FoundDamage()) {
        // The file is known to be damaged: nothing more is done with it.
        result_ = SQLITE_CORRUPT;
        error_ = sqlite3_errstr(SQLITE_CORRUPT);
    } else {
        // The length is passed explicitly, so a string_view that is not null-terminated compiles
        // only its own characters; no tail pointer is asked for, so only the first statement of
        // the text is compiled.
        const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
        if (rc != SQLITE_OK || !stmt_) {
            // Blank text compiles to nothing; treat it as a failure too.
            Fail(rc == SQLITE_OK ? SQLITE_MISUSE : rc);
            // Finalizing a null statement does nothing, so this line serves both the failed case
            // and the blank case.
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
        }
    }
    // All three failure branches reach this line. A silent caller gets only result_ and error_,
    // while a showing caller also shows the same text to the user.
    if (!stmt_ && onFailure == OnPrepareFailure::ShowMessage)
        ShowError();
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(stmt_);
}

// A later failure overwrites result_ but not error_, so ErrorText names what went wrong first.
// Every failing code goes to the damage watch, which is how OpenAndUse learns of damage met during
// a load.
void SqliteStatement::Fail(int rc)
{
    result_ = rc;
    if (error_.empty())
        error_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    if (DamagedFileWatch* watch = DamagedFileWatch::Over(db_))
        watch->Note(rc);
}

void SqliteStatement::Bound(int rc)
{
    // The index advances even when the bind fails, but CanBind then blocks every later bind, so
    // the shift has no effect before Reset.
    ++nextParameter_;
    if (rc != SQLITE_OK)
        Fail(rc);
}

bool SqliteStatement::CanBind() const
{
    return stmt_ && result_ == SQLITE_OK;
}

SqliteStatement& SqliteStatement::BindInt(std::int32_t value)
{
    if (CanBind())
        Bound(sqlite3_bind_int(stmt_, nextParameter_, value));
    return *this;
}

SqliteStatement& SqliteStatement::BindDouble(double value)
{
    if (CanBind())
        Bound(sqlite3_bind_double(stmt_, nextParameter_, value));
    return *this;
}

SqliteStatement& SqliteStatement::BindText(std::string_view utf8)
{
    return BindUtf8(Windows1252::FromUtf8(utf8));
}

SqliteStatement& SqliteStatement::BindUtf8(std::string_view utf8)
{
    if (CanBind())
        Bound(sqlite3_bind_text64(stmt_, nextParameter_, utf8.data(), utf8.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8));
    return *this;
}

SqliteStatement& SqliteStatement::BindBlob(const std::vector<unsigned char>& bytes)
{
    // An empty log is stored as an empty blob, never as NULL.
    static const unsigned char kNothing = 0;
    // The engine binds NULL when it is given a null data pointer, and an empty vector may give
    // one; the static byte supplies a non-null pointer with size 0.
    if (CanBind())
        Bound(sqlite3_bind_blob64(stmt_, nextParameter_, bytes.empty() ? &kNothing : bytes.data(),
                                  bytes.size(), SQLITE_TRANSIENT));
    return *this;
}

bool SqliteStatement::NextRow()
{
    // Steps only while the last code is OK or ROW. After DONE it returns false without stepping
    // again, so Execute on a finished statement still reports Done; after a failure it never
    // reaches the engine.
    if (!stmt_ || (result_ != SQLITE_OK && result_ != SQLITE_ROW))
        return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        result_ = rc;
    else
        Fail(rc);
    return rc == SQLITE_ROW;
}

bool SqliteStatement::Execute()
{
    // The rows of a query are stepped past and dropped; a write usually gives DONE on its first
    // step.
    while (NextRow()) {
    }
    return Done();
}

bool SqliteStatement::IsReady() const
{
    return stmt_ && (result_ == SQLITE_OK || result_ == SQLITE_ROW || result_ == SQLITE_DONE);
}

void SqliteStatement::Reset()
{
    if (!stmt_)
        return;
    sqlite3_reset(stmt_);
    // Clearing the bindings sets every parameter to NULL, so a statement reused by a write batch
    // never carries the last row's values into the next row.
    sqlite3_clear_bindings(stmt_);
    nextParameter_ = 1;
    result_ = SQLITE_OK;
    error_.clear();
}

bool SqliteStatement::Done() const
{
    return result_ == SQLITE_DONE;
}

void SqliteStatement::ShowError() const
{
    Notifier().Show(Notice{error_, ""});
}

bool SqliteStatement::ColumnIsNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

SqliteStatement::ColumnKind SqliteStatement::ColumnType(int column) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
        return ColumnKind::Null;
    case SQLITE_TEXT:
        return ColumnKind::Text;
    case SQLITE_BLOB:
        return ColumnKind::Blob;
    default:
        return ColumnKind::Number;
    }
}

std::int64_t SqliteStatement::ColumnInt64(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

std::int32_t SqliteStatement::ColumnInt(int column) const
{
    // For example, a stored 3000000000 reads as 2147483647 and -3000000000 reads as -2147483648,
    // rather than as wrapped values.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(ColumnInt64(column),
                                                              std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

double SqliteStatement::ColumnDouble(int column) const
{
    return sqlite3_column_double(stmt_, column);
}

std::string SqliteStatement::ColumnText(int column) const
{
    return Windows1252::ToUtf8(ColumnUtf8(column));
}

std::string SqliteStatement::ColumnUtf8(int column) const
{
    // The text is fetched before the byte count, so the count is the length of the UTF-8 form just
    // produced. A NULL value gives an empty string.
    const auto* text = sqlite3_column_text(stmt_, column);
    const int bytes = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes))
                : std::string();
}

std::vector<unsigned char> SqliteStatement::ColumnBlob(int column) const
{
    const std::span<const unsigned char> bytes = ColumnBlobBytes(column);
    return {bytes.begin(), bytes.end()};
}

std::span<const unsigned char> SqliteStatement::ColumnBlobBytes(int column) const
{
    // Uses the same order as ColumnUtf8, pointer first and then length; a NULL or zero-length blob
    // gives an empty span.
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, column));
    const int bytes = sqlite3_column_bytes(stmt_, column);
    return data ? std::span<const unsigned char>(data, static_cast<std::size_t>(bytes))
                : std::span<const unsigned char>();
}

// Doubles every quote inside the name and wraps the result in quotes: a"b becomes "a""b", so no
// name can close the identifier early.
std::string QuoteIdentifier(std::string_view name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

bool IsPlainIdentifier(std::string_view name)
{
    // Only ASCII letters count, whatever the locale: "_t1" passes, while "1t", "t-1" and the empty
    // name do not.
    auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    return !name.empty() && isLetter(name.front()) &&
           std::all_of(name.begin(), name.end(), [&](char c) { return isLetter(c) || isDigit(c); });
}
