#pragma once

#include <functional>
#include <string>

class CQelBDataManager;

// Copies the older generation's data (a folder of Paradox tables GROUPS,
// PERSONS, MTestSet, TestSet and WatTable) into the database of a data
// manager: groups and persons always, test setups, test settings and tests
// on request. Rows equal to stored ones are not copied again, so a second
// import adds nothing. Each group goes in as one transaction: a failure
// inside it rolls that group back, is reported, and the import goes on with
// the next group. The manager's caches are rebuilt by the caller afterwards.
class OldDatabaseImport {
public:
    using TextCallback = std::function<void(const std::string& text)>;
    using ProgressCallback = std::function<void(int position, int maximum)>;

    OldDatabaseImport(CQelBDataManager& manager, TextCallback text, ProgressCallback progress);

    // False when GROUPS or PERSONS cannot be read; what was copied before
    // stays. Without WatTable, MTestSet or TestSet that kind is skipped.
    bool ImportOldDatabase(const std::string& folder, bool withTests);

private:
    struct OldPerson;
    struct OldGroup;

    void ImportOldTests(const std::string& folder, std::vector<OldGroup>& groups, int persons);

    CQelBDataManager& manager_;
    TextCallback text_;
    ProgressCallback progress_;
};
