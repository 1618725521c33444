#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

class CQelBDataManager;
class CQelTest;

// One entry of the test container: kind 0 is a test, named by its ID so that
// an entry can never outlive the test it stands for.
struct CDataReference {
    std::int32_t kind = 0;
    std::int32_t testID = 0;
};

// The tests the user gathered for a comparison, in the order they were added;
// the same test may stand several times.
class TestContainer {
public:
    void Add(const CQelTest& test);
    void Clear() { entries_.clear(); }
    // Removes every entry of these tests; the others keep their order.
    void Remove(const std::unordered_set<std::int32_t>& testIDs);

    std::size_t Size() const { return entries_.size(); }
    const std::vector<CDataReference>& Entries() const { return entries_; }

    // The entries' tests as the data manager holds them now, in container
    // order. Entries whose test the manager no longer holds are dropped.
    std::vector<CQelTest*> Resolve(CQelBDataManager& manager);

private:
    std::vector<CDataReference> entries_;
};
