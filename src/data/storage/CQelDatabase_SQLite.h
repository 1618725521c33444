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

private:
    static void ChangeCountHook(void* count, int operation, const char* database, const char* table,
                                long long rowId);
    static int BusyRetryHandler(void* connection, int timesCalled);

    bool Run(const char* sql);
    bool CreateCounterTableIfMissing();

    sqlite3* db_ = nullptr;
    std::string path_;
    std::vector<unsigned char> key_;
    std::atomic<int> busyRetryLimit_ = kDefaultBusyRetryLimit;
    // Written by the update hook on whichever thread stores, read by the
    // change poll on the UI thread. Kept per connection, so that opening
    // another file does not make the working file look changed.
    std::atomic<std::int32_t> changeCount_ = 0;
};
