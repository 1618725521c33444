#include "CQelDatabase_SQLite.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

#include "QelSchema.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"
#include "UserNotification.h"

namespace {

using Prepare = SqliteStatement::OnPrepareFailure;

constexpr std::string_view kAllUsersProfileToken = "%ALLUSERSPROFILE%";

// Paths written on the original platform name the shared data folder by this
// token and separate folders with backslashes.
std::string ExpandAllUsersProfile(const std::string& path)
{
    const std::size_t at = path.find(kAllUsersProfileToken);
    if (at == std::string::npos)
        return path;
    const char* folder = std::getenv("ALLUSERSPROFILE");
    std::string rest = path.substr(at + kAllUsersProfileToken.size());
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    return path.substr(0, at) + (folder ? folder : "") + rest;
}

void ShowEncryptionNotSupported()
{
    Notifier().Show(Notice{"encryption is not supported"});
}

} // namespace

CQelDatabase_SQLite::CQelDatabase_SQLite(std::string displayName) : CaQelDatabase(std::move(displayName)) {}

CQelDatabase_SQLite::~CQelDatabase_SQLite()
{
    DropChangeCounter();
    Close();
}

std::string CQelDatabase_SQLite::ExpandPath(const std::string& path)
{
    return ExpandAllUsersProfile(path);
}

bool CQelDatabase_SQLite::Open(const std::string& path)
{
    changeCount_ = 0;
    pendingChanges_ = 0;
    commitStarted_ = false;
    Close();
    path_ = ExpandAllUsersProfile(path);
    if (HasKey()) {
        // Files are never encrypted; refusing is better than writing plain
        // data into a file the user believes protected.
        ShowEncryptionNotSupported();
        return false;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    sqlite3_update_hook(db_, ChangeCountHook, this);
    sqlite3_commit_hook(db_, CommitHook, this);
    sqlite3_rollback_hook(db_, RollbackHook, this);
    // Every statement is prepared after the one before it has finished, so
    // preparing is where a started commit is known to have gone through.
    sqlite3_set_authorizer(db_, SettleHook, this);
    sqlite3_busy_handler(db_, BusyRetryHandler, this);
    // A file of another kind is refused now rather than by every later statement.
    if (!CanRead()) {
        Close();
        return false;
    }
    AdoptCounter(true);
    return true;
}

void CQelDatabase_SQLite::Close()
{
    if (!db_)
        return;
    // Closes even while the engine is busy: the handle is never used again,
    // and the file must not stay open when the program switches files.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

int CQelDatabase_SQLite::TableExists(const std::string& name)
{
    // The engine resolves table names without regard to case, so a table
    // spelled otherwise in a reference is still that table.
    SqliteStatement statement(db_, "select * from sqlite_master where type='table' and name=? collate nocase",
                              Prepare::Silent);
    if (!statement.BindUtf8(name).IsReady())
        return -1;
    if (statement.NextRow())
        return 0;
    // A failed look-up must not read as "missing": callers delete what is missing.
    return statement.Done() ? 1 : -1;
}

int CQelDatabase_SQLite::NextID(const std::string& table)
{
    SqliteStatement statement(db_, "SELECT MAX(ID) AS NEXTID FROM " + QuoteIdentifier(table), Prepare::Silent);
    if (!statement.NextRow())
        return 0;
    const std::int64_t largest = statement.ColumnInt64(0);
    if (largest >= std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<int>(largest + 1);
}

bool CQelDatabase_SQLite::Run(const char* sql)
{
    return SqliteStatement(db_, sql, Prepare::Silent).Execute();
}

bool CQelDatabase_SQLite::CreateCounterTableIfMissing()
{
    const int exists = TableExists(kCounterTable);
    if (exists != 1)
        return true;
    // Another running copy may be creating it at this very moment: the
    // write lock orders the two, and the second finds the table made.
    SqliteTransaction transaction(db_);
    if (!transaction.IsActive())
        return false;
    const int existsNow = TableExists(kCounterTable);
    if (existsNow == 0)
        return true;
    return existsNow == 1 && Run(kCreateCounterTable) && Run(kInsertCounterRow) && transaction.Commit();
}

int CQelDatabase_SQLite::InstallChangeCounter(const std::string& table)
{
    if (!CreateCounterTableIfMissing())
        return -1;
    static constexpr std::pair<const char*, const char*> kTriggers[] = {
        {"_counter_trigger_insert", "INSERT"},
        {"_counter_trigger_update", "UPDATE"},
        {"_counter_trigger_delete", "DELETE"},
    };
    for (const auto& [ending, operation] : kTriggers) {
        const std::string sql = "CREATE TEMP TRIGGER " + QuoteIdentifier(table + ending) + " AFTER " +
                                operation + " ON " + QuoteIdentifier(table) +
                                " FOR EACH ROW BEGIN UPDATE counter_table SET n = n + 1; END;";
        if (!Run(sql.c_str()))
            return -1;
    }
    return 0;
}

int CQelDatabase_SQLite::DropChangeCounter()
{
    // The shared table stays for the other running copies; the triggers go
    // with the connection.
    return -1;
}

int CQelDatabase_SQLite::ReadChangeCounter(int& n)
{
    return ReadCounter(n, true);
}

int CQelDatabase_SQLite::ReadCounter(int& n, bool waitForLocks)
{
    n = 0;
    waitForLocks_ = waitForLocks;
    SqliteStatement statement(db_, "SELECT * FROM counter_table", Prepare::Silent);
    while (statement.NextRow())
        n = statement.ColumnInt(0);
    waitForLocks_ = true;
    if (!statement.IsPrepared()) {
        // A file locked by another program cannot even show its schema.
        const int result = statement.Result() & 0xff;
        return result == SQLITE_BUSY || result == SQLITE_LOCKED ? -1 : 0; // else: no counter table yet
    }
    return statement.Done() ? 0 : -1;
}

bool CQelDatabase_SQLite::AdoptCounter(bool waitForLocks)
{
    SettleCommit();
    int n = 0;
    // A counter that cannot be read now tells nothing; the next poll will.
    if (ReadCounter(n, waitForLocks) != 0)
        return true;
    if (n == changeCount_)
        return true;
    changeCount_ = n;
    return false;
}

bool CQelDatabase_SQLite::IsUnchanged()
{
    return AdoptCounter(false);
}

void CQelDatabase_SQLite::SettleCommit()
{
    if (!commitStarted_.exchange(false))
        return;
    // A commit that failed and left its transaction open keeps its changes
    // pending; one that failed and rolled back has dropped them already.
    if (db_ && sqlite3_get_autocommit(db_) != 0)
        changeCount_ += pendingChanges_.exchange(0);
}

std::optional<std::string> CQelDatabase_SQLite::GetVersion() const
{
    if (!db_)
        return std::nullopt;
    return std::string(sqlite3_libversion());
}

bool CQelDatabase_SQLite::IntegrityCheck(std::string& text)
{
    if (!db_)
        return false;
    SqliteStatement statement(db_, "PRAGMA integrity_check;");
    while (statement.NextRow())
        text += statement.ColumnUtf8(0) + "\n";
    return statement.Done();
}

bool CQelDatabase_SQLite::Vacuum()
{
    return db_ && Run("VACUUM;");
}

std::optional<std::string> CQelDatabase_SQLite::GetUserVersion()
{
    if (!db_)
        return std::nullopt;
    SqliteStatement statement(db_, "PRAGMA user_version;");
    if (!statement.NextRow())
        return std::nullopt;
    return statement.ColumnUtf8(0);
}

bool CQelDatabase_SQLite::Attach(const std::string& path, const std::string& alias)
{
    if (!IsPlainIdentifier(alias))
        return false;
    SqliteStatement statement(db_, "ATTACH DATABASE ? AS " + QuoteIdentifier(alias), Prepare::Silent);
    return statement.BindUtf8(path).Execute();
}

bool CQelDatabase_SQLite::Detach(const std::string& alias)
{
    if (!IsPlainIdentifier(alias))
        return false;
    return SqliteStatement(db_, "DETACH DATABASE " + QuoteIdentifier(alias), Prepare::Silent).Execute();
}

bool CQelDatabase_SQLite::BeginTransaction()
{
    return Run("BEGIN TRANSACTION;");
}

bool CQelDatabase_SQLite::Commit()
{
    return Run("COMMIT;");
}

bool CQelDatabase_SQLite::Rollback()
{
    return Run("ROLLBACK;");
}

bool CQelDatabase_SQLite::ClearKey()
{
    key_.clear();
    return true;
}

bool CQelDatabase_SQLite::SetKey(const void* bytes, int length)
{
    if (!bytes)
        return true;
    if (length < 0)
        return false;
    const auto* first = static_cast<const unsigned char*>(bytes);
    key_.assign(first, first + length);
    return true;
}

bool CQelDatabase_SQLite::ChangeKey(const void* /*bytes*/, int /*length*/)
{
    ShowEncryptionNotSupported();
    return false;
}

std::vector<unsigned char> CQelDatabase_SQLite::GetKey() const
{
    return key_;
}

bool CQelDatabase_SQLite::HasKey() const
{
    return !key_.empty();
}

bool CQelDatabase_SQLite::CanRead()
{
    SqliteStatement statement(db_, "select * from sqlite_master;", Prepare::Silent);
    return statement.Execute();
}

void CQelDatabase_SQLite::ChangeCountHook(void* connection, int /*operation*/, const char* /*database*/,
                                          const char* table, long long /*rowId*/)
{
    if (std::strcmp(table, kGroupsTable) == 0 || std::strcmp(table, kPersonsTable) == 0 ||
        std::strcmp(table, kTestsTable) == 0)
        ++static_cast<CQelDatabase_SQLite*>(connection)->pendingChanges_;
}

int CQelDatabase_SQLite::CommitHook(void* connection)
{
    static_cast<CQelDatabase_SQLite*>(connection)->commitStarted_ = true;
    return 0;
}

void CQelDatabase_SQLite::RollbackHook(void* connection)
{
    auto* self = static_cast<CQelDatabase_SQLite*>(connection);
    self->pendingChanges_ = 0;
    self->commitStarted_ = false;
}

int CQelDatabase_SQLite::SettleHook(void* connection, int, const char*, const char*, const char*, const char*)
{
    static_cast<CQelDatabase_SQLite*>(connection)->SettleCommit();
    return SQLITE_OK;
}

int CQelDatabase_SQLite::BusyRetryHandler(void* connection, int timesCalled)
{
    const auto* self = static_cast<CQelDatabase_SQLite*>(connection);
    if (!self->waitForLocks_ || timesCalled > self->busyRetryLimit_)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}
