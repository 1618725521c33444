#pragma once

#include <functional>

class CQelBDataManager;

// Copies into one database what it lacks of another: protocols, groups,
// persons (each with a test-settings row of default values when it has
// none), tests with their bouts, and test setups, in that order, matching
// what is there already as the duplicate checks of the managers do, against
// what the receiving file holds when the run has it locked, not what the
// receiving manager read at its last reload. Nothing that is there is
// changed or deleted.
class DatabaseSync {
public:
    // Before each person: the group and person counted from 1, and how many
    // of each the walk has.
    using Progress = std::function<void(int group, int groups, int person, int persons)>;

    // One direction, in one BEGIN IMMEDIATE transaction on the receiving
    // file: on any failure (a write refused, a duplicate check that could
    // not run) it rolls back, so the receiving file stays as it was, and
    // raises Exception. The sending manager's records are only read; sender
    // IDs are mapped to receiver IDs on the side. Both managers' caches are
    // to be rebuilt afterwards, whatever the outcome.
    static void Copy(CQelBDataManager& sender, CQelBDataManager& receiver, const Progress& progress);
};
