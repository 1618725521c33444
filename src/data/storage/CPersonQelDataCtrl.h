#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <vector>

#include "CQelGroup.h"
#include "CQelPerson.h"
#include "CaQelDataCtrl.h"
#include "RecordRow.h"
#include "SqliteStatement.h"

// The Persons table.
class CPersonQelDataCtrl final : public CaQelDataCtrl<CQelPerson> {
public:
    // Creates the table when missing; on a table that was there already,
    // installs the change counter.
    explicit CPersonQelDataCtrl(CaQelDatabase& database);

    // Adds the group's persons to it, by last name; true once the query ran.
    bool LoadPersons(CQelGroup& group);
    // The same for every group in one pass over the table: each group gets
    // its persons by last name; persons of no listed group are skipped.
    // Nothing is added unless the whole table was read.
    bool LoadAllPersons(std::list<CQelGroup>& groups);
    // Whether the table holds a person of the group, read into first when
    // given; nothing when it could not be read (the engine's text has been
    // shown).
    std::optional<bool> GroupHasPersons(std::int32_t groupID, CQelPerson* first = nullptr);
    // What the file holds under the ID of the person as this copy read him
    // (JudgeRow; his owner is his group); nothing when that could not be read.
    std::optional<RecordRow> Find(const CQelPerson& person);
    // Whether that is still the person, in whatever group, by Find.
    std::optional<bool> IsStored(const CQelPerson& person);
    // Gives the person the current time as Created and the next free ID; the
    // person must belong to a group.
    bool Insert(CQelPerson& person) override;
    // Leaves the stored Created as it is.
    bool Update(CQelPerson& person) override;
    // Whether an edit changed any column that UpdateEdited writes.
    static bool Edited(const CQelPerson& person, const CQelPerson& before);
    // Writes only the columns in which the person differs from before, the
    // person as he was before the edit; never his group (MoveToGroup does)
    // nor Created. Nothing when none differs.
    bool UpdateEdited(const CQelPerson& person, const CQelPerson& before);
    // Writes only the person's group.
    bool MoveToGroup(const CQelPerson& person);
    bool Delete(CQelPerson& person) override;
    bool CreateTable();
};
