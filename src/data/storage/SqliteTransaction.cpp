#include "SqliteTransaction.h"

#include <sqlite3.h>

#include "CaQelDatabase.h"
#include "SqliteStatement.h"
#include "WriteBatch.h"

SqliteTransaction::SqliteTransaction(sqlite3* db) : SqliteTransaction(db, nullptr) {}

SqliteTransaction::SqliteTransaction(CaQelDatabase& database)
    : SqliteTransaction(database.GetHandle(), database.GetWriteBatch())
{
}

SqliteTransaction::SqliteTransaction(sqlite3* db, WriteBatch* batch) : db_(db), batch_(batch)
{
    if (!db_) {
        error_ = "no database is open";
        return;
    }
    nested_ = sqlite3_get_autocommit(db_) == 0;
    active_ = Run(nested_ ? "SAVEPOINT korvel_step" : "BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction()
{
    Rollback();
}

bool SqliteTransaction::Run(const char* sql)
{
    auto run = [this](SqliteStatement& statement) {
        if (statement.Execute())
            return true;
        error_ = statement.ErrorText();
        return false;
    };
    if (batch_ == nullptr) {
        SqliteStatement statement(db_, sql, SqliteStatement::OnPrepareFailure::Silent);
        return run(statement);
    }
    SqliteStatement& statement = batch_->Statement(sql, SqliteStatement::OnPrepareFailure::Silent);
    const bool done = run(statement);
    statement.Reset();
    return done;
}

bool SqliteTransaction::Commit()
{
    if (!active_)
        return false;
    if (Run(nested_ ? "RELEASE korvel_step" : "COMMIT")) {
        active_ = false;
        return true;
    }
    // Rolled back at once, so that the file is free for the other copies
    // before anybody reads why; the commit's own reason is what is kept.
    const std::string error = error_;
    Rollback();
    error_ = error;
    return false;
}

void SqliteTransaction::Rollback()
{
    if (!active_)
        return;
    active_ = false;
    if (nested_) {
        Run("ROLLBACK TO korvel_step");
        Run("RELEASE korvel_step");
    } else if (sqlite3_get_autocommit(db_) == 0) {
        // The engine may already have rolled back on its own after an error.
        Run("ROLLBACK");
    }
}
