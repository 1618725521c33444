#pragma once

#include <functional>
#include <string>
#include <vector>

class CQelBDataManager;

// Copies the older generation's data (a folder of Paradox tables GROUPS,
// PERSONS, MTestSet, TestSet and WatTable) into the database of a data
// manager: groups and persons always, test setups, test settings and tests
// on request. Rows equal to ones stored before the run are not copied
// again, so a second import adds nothing, while equal rows of the old tables
// are all copied. Each group goes in as one transaction: a failure inside it
// rolls that group back, leaves nothing of it in the manager's caches, is
// reported with the person and the reason, and the import goes on with the
// next group. Rows of an old table that cannot be read are reported and left
// out. The manager is reloaded from its file when the run starts, so every
// record taken from it before is gone (views let go of theirs first), and its
// caches are rebuilt by the caller afterwards.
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
