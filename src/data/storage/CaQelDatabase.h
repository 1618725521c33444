#pragma once

#include <optional>
#include <string>
#include <vector>

struct sqlite3;
class WriteBatch;

// The connection to one database file, as the rest of the program sees it.
// Operations a connection cannot carry out answer their failure value; the
// base gives those answers for everything it does not require.
class CaQelDatabase {
public:
    explicit CaQelDatabase(std::string displayName) : displayName_(std::move(displayName)) {}
    CaQelDatabase(const CaQelDatabase&) = delete;
    CaQelDatabase& operator=(const CaQelDatabase&) = delete;

    virtual bool Open(const std::string& path) = 0;
    virtual void Close() = 0;
    virtual ~CaQelDatabase() = default;
    virtual std::string GetPath() const { return {}; }
    // 0 when the table exists, 1 when it is missing, -1 when that cannot be told.
    // Letter case does not count, as in the engine's own name resolution.
    virtual int TableExists(const std::string& /*name*/) { return 0; }
    virtual sqlite3* GetHandle() const { return nullptr; }
    // The largest ID of the table plus 1; 0 on failure.
    virtual int NextID(const std::string& /*table*/) { return 0; }
    virtual int InstallChangeCounter(const std::string& /*table*/) { return 0; }
    virtual int DropChangeCounter() { return 0; }
    virtual int ReadChangeCounter(int& /*n*/) { return 0; }
    // False once after each change that another running copy made.
    virtual bool IsUnchanged() { return false; }
    virtual std::optional<std::string> GetVersion() const { return std::nullopt; }
    virtual bool IntegrityCheck(std::string& /*text*/) { return false; }
    virtual bool Vacuum() { return false; }
    virtual std::optional<std::string> GetUserVersion() { return std::nullopt; }
    virtual bool Attach(const std::string& /*path*/, const std::string& /*alias*/) { return false; }
    virtual bool Detach(const std::string& /*alias*/) { return false; }
    virtual bool BeginTransaction() = 0;
    virtual bool Commit() = 0;
    virtual bool Rollback() = 0;
    virtual bool ClearKey() = 0;
    virtual bool SetKey(const void* bytes, int length) = 0;
    virtual bool ChangeKey(const void* bytes, int length) = 0;
    // Empty when no key is held.
    virtual std::vector<unsigned char> GetKey() const = 0;
    virtual bool HasKey() const = 0;
    virtual bool CanRead() = 0;

    // The batch open on this connection, or null.
    WriteBatch* GetWriteBatch() const { return writeBatch_; }

private:
    friend class WriteBatch;

    std::string displayName_;
    WriteBatch* writeBatch_ = nullptr;
};
