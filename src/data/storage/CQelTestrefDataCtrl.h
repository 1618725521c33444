#pragma once

#include <vector>

#include "CQelPerson.h"
#include "CQelTestref.h"
#include "CaQelDatabase.h"

// The TestReferences table: the tables of other products (and our own) that
// hold tests of this file's persons.
class CQelTestrefDataCtrl {
public:
    // Creates the table when missing.
    explicit CQelTestrefDataCtrl(CaQelDatabase& database);
    CQelTestrefDataCtrl(const CQelTestrefDataCtrl&) = delete;
    CQelTestrefDataCtrl& operator=(const CQelTestrefDataCtrl&) = delete;

    // Gives the reference the next free ID, and the current time as Created
    // when it has none.
    bool Insert(CQelTestref& reference);
    bool Delete(CQelTestref& reference);
    // Appends every reference; 1, or 0 on failure, silently.
    int LoadAll(std::vector<CQelTestref>& references);
    // Whether the referenced table holds a row of the person. A table that
    // does not exist or has no PersonID column holds none; when the table
    // cannot be asked, the answer is true, so that nobody deletes a person
    // whose tests may still be there.
    bool HasTestsOfPerson(const CQelTestref& reference, const CQelPerson& person);
    // Deletes the references whose table is gone and drops them from the
    // list; drops without deleting those whose table cannot be looked up.
    int RemoveMissingTables(std::vector<CQelTestref>& references);
    bool CreateTable();

private:
    CaQelDatabase& database_;
};
