#pragma once

#include <atomic>
#include <cstdint>

#include "CaQelDatabase.h"

// The connection over the SQLite engine. Besides the file it keeps the
// program's view of changes made by other running copies: each copy counts
// its own row changes of groups, persons and tests (update hook) while
// temporary triggers on its connection raise the shared counter_table for
// the same changes; a counter that differs from the own count means someone
// else changed them.
class CQelDatabase_SQLite final : public CaQelDatabase {
public:
    // How many 1-ms waits a statement makes for a file another program holds
    // locked before it fails.
    static constexpr int kDefaultBusyRetryLimit = 120000;

    explicit CQelDatabase_SQLite(std::string displayName);
    ~CQelDatabase_SQLite() override;

    bool Open(const std::string& path) override;
    void Close() override;
    std::string GetPath() const override { return path_; }
    int TableExists(const std::string& name) override;
    sqlite3* GetHandle() const override { return db_; }
    int NextID(const std::string& table) override;
    int InstallChangeCounter(const std::string& table) override;
    int DropChangeCounter() override;
    int ReadChangeCounter(int& n) override;
    bool IsUnchanged() override;
    std::optional<std::string> GetVersion() const override;
    bool IntegrityCheck(std::string& text) override;
    bool Vacuum() override;
    std::optional<std::string> GetUserVersion() override;
    bool Attach(const std::string& path, const std::string& alias) override;
    bool Detach(const std::string& alias) override;
    bool BeginTransaction() override;
    bool Commit() override;
    bool Rollback() override;
    bool ClearKey() override;
    bool SetKey(const void* bytes, int length) override;
    bool ChangeKey(const void* bytes, int length) override;
    std::vector<unsigned char> GetKey() const override;
    bool HasKey() const override;
    bool CanRead() override;

    // Applies to the current and every later Open.
    void SetBusyRetryLimit(int limit) { busyRetryLimit_ = limit; }

    // The path Open opens for a configured path: a leading
    // "%ALLUSERSPROFILE%" becomes the shared data folder of the environment.
    static std::string ExpandPath(const std::string& path);

private:
    static void ChangeCountHook(void* connection, int operation, const char* database, const char* table,
                                long long rowId);
    static int CommitHook(void* connection);
    static void RollbackHook(void* connection);
    static int SettleHook(void* connection, int action, const char*, const char*, const char*, const char*);
    static int BusyRetryHandler(void* connection, int timesCalled);

    bool Run(const char* sql);
    bool CreateCounterTableIfMissing();
    // Takes the own changes of a commit that went through into the count.
    void SettleCommit();
    // 0 and the counter, -1 when it cannot be read now.
    int ReadCounter(int& n, bool waitForLocks);
    bool AdoptCounter(bool waitForLocks);

    sqlite3* db_ = nullptr;
    std::string path_;
    std::vector<unsigned char> key_;
    std::atomic<int> busyRetryLimit_ = kDefaultBusyRetryLimit;
    // Written by the engine's hooks on whichever thread stores, read by the
    // change poll on the UI thread. Kept per connection, so that opening
    // another file does not make the working file look changed. Own changes
    // count only once their transaction is committed: a write that is rolled
    // back (a lock or a full disk at COMMIT) never raised the file's counter,
    // and counting it would hide the next change of another copy.
    std::atomic<std::int32_t> changeCount_ = 0;
    std::atomic<std::int32_t> pendingChanges_ = 0;
    // A commit was asked for and its outcome is not settled yet.
    std::atomic<bool> commitStarted_ = false;
    // The change poll must never wait for another program's lock.
    std::atomic<bool> waitForLocks_ = true;
};
