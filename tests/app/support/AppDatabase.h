#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CQelBDataManager.h"
#include "SqliteTestFile.h"

// A data manager on a fresh database file, and helpers that store the
// records a window needs. The file's own connection reads back what the
// window stored.
class AppDatabase {
public:
    AppDatabase();

    CQelBDataManager& Manager() { return *manager_; }
    SqliteTestFile& File() { return file_; }

    CQelPerson& AddPerson(const std::string& firstName, const std::string& lastName, std::int32_t weightGrams = 70000);
    CQelProtocol& AddProtocol(const std::string& name, const std::vector<double>& weights,
                              const std::string& creator = "Lab");
    // Changes the stored protocol as the protocol editor does, on a copy
    // that is then saved; raises std::runtime_error when it is not.
    void EditProtocol(CQelProtocol& protocol, const std::function<void(CQelProtocol&)>& change);
    // `count` stored tests of the person with the protocol (none for null).
    void AddTests(CQelPerson& person, const CQelProtocol* protocol, int count);

private:
    SqliteTestFile file_;
    std::unique_ptr<CQelBDataManager> manager_;
    CQelGroup* group_ = nullptr;
};
