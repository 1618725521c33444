#pragma once

#include <list>
#include <optional>
#include <vector>

#include "CQelGroup.h"
#include "CaQelDataCtrl.h"
#include "RecordRow.h"

// The Groups table.
class CGroupQelDataCtrl final : public CaQelDataCtrl<CQelGroup> {
public:
    // Creates the table when missing; on a table that was there already,
    // installs the change counter.
    explicit CGroupQelDataCtrl(CaQelDatabase& database);

    // Appends a group per row, by name; persons are not read. 1, or 0 on failure.
    int LoadGroups(std::list<CQelGroup>& groups);
    // What the file holds under the ID of the group as this copy read it
    // (JudgeRow); nothing when that could not be read.
    std::optional<RecordRow> Find(const CQelGroup& group);
    // Whether that is still the group, by Find.
    std::optional<bool> IsStored(const CQelGroup& group);
    // Gives the group the next free ID and the current time as Created.
    bool Insert(CQelGroup& group) override;
    bool Update(CQelGroup& group) override;
    // Whether an edit changed any column that UpdateEdited writes.
    static bool Edited(const CQelGroup& group, const CQelGroup& before);
    // Writes only the columns in which the group differs from before, the
    // group as it was before the edit; nothing when none differs.
    bool UpdateEdited(const CQelGroup& group, const CQelGroup& before);
    bool Delete(CQelGroup& group) override;
    bool CreateTable();
};
