#pragma once

#include <list>
#include <optional>

#include "CQelGroup.h"
#include "CaQelDataCtrl.h"

// The Groups table.
class CGroupQelDataCtrl final : public CaQelDataCtrl<CQelGroup> {
public:
    // Creates the table when missing; on a table that was there already,
    // installs the change counter.
    explicit CGroupQelDataCtrl(CaQelDatabase& database);

    // Appends a group per row, by name; persons are not read. 1, or 0 on failure.
    int LoadGroups(std::list<CQelGroup>& groups);
    // Whether the group's row is still there, as HoldsRecord tells.
    std::optional<bool> IsStored(const CQelGroup& group);
    // Gives the group the next free ID and the current time as Created.
    bool Insert(CQelGroup& group) override;
    bool Update(CQelGroup& group) override;
    bool Delete(CQelGroup& group) override;
    bool CreateTable();
};
