#pragma once

#include <string>

struct sqlite3;
class CaQelDatabase;
class WriteBatch;

// Statements that belong together (a new ID and its insert, a table and its
// first row, a column and its default values) either all reach the file or
// none does. Opens "BEGIN IMMEDIATE", so that another program cannot take the
// write lock between our read and our write, or a savepoint when a transaction
// is already open; rolls back unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(sqlite3* db);
    // Inside the connection's write batch, the savepoint's statements are
    // the batch's, prepared once for the run.
    explicit SqliteTransaction(CaQelDatabase& database);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // False when the transaction could not be opened (no handle, file locked
    // beyond the busy limit, read-only file).
    bool IsActive() const { return active_; }
    // A commit that fails (another program's reader holding it up beyond
    // the busy limit) rolls back, keeping its own ErrorText.
    bool Commit();
    void Rollback();
    const std::string& ErrorText() const { return error_; }

private:
    SqliteTransaction(sqlite3* db, WriteBatch* batch);
    bool Run(const char* sql);

    sqlite3* db_;
    WriteBatch* batch_;
    bool nested_ = false;
    bool active_ = false;
    std::string error_;
};
