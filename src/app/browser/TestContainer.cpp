/*
 * Keeps the container's entries as test IDs and turns them into the data manager's current test
 * objects on demand, dropping entries whose test is gone.
 */
#include "TestContainer.h"

#include <algorithm>
#include <unordered_map>

#include "CQelBDataManager.h"

void TestContainer::Add(const CQelTest& test)
{
    entries_.push_back({0, test.GetID()});
}

void TestContainer::Remove(const std::unordered_set<std::int32_t>& testIDs)
{
    std::erase_if(entries_, [&](const CDataReference& entry) { return testIDs.count(entry.testID) != 0; });
}

std::vector<CQelTest*> TestContainer::Resolve(CQelBDataManager& manager)
{
    std::vector<CQelTest*> tests;
    if (entries_.empty())
        return tests;
    // One pass over every group's persons builds an ID index, so each entry is found without a
    // scan.
    std::unordered_map<std::int32_t, CQelTest*> byID;
    for (CQelGroup& group : manager.GetGroups()) {
        for (CQelPerson& person : group.GetPersons()) {
            for (CQelTest& test : manager.GetTests(person))
                byID.emplace(test.GetID(), &test);
        }
    }
    tests.reserve(entries_.size());
    std::erase_if(entries_, [&](const CDataReference& entry) {
        const auto found = byID.find(entry.testID);
        // Lookup and pruning share one pass: an entry of another kind or of a missing test is
        // erased and yields no pointer.
        if (entry.kind != 0 || found == byID.end())
            return true;
        tests.push_back(found->second);
        return false;
    });
    return tests;
}
