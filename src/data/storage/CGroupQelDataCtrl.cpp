/*
 * Reads and writes the Groups table: it loads every group sorted by name, inserts with the next
 * free ID and the current time as Created, updates whole or edited-only rows, deletes, and checks
 * whether a cached group's row is still the one it was read from. The anonymous-namespace helpers
 * hold the shared row layout. ReadGroup's column positions must match the table's column order,
 * which the INSERT column list also follows. The editable-column list drives both the change check
 * (Edited) and the partial write (UpdateEdited).
 */
#include "CGroupQelDataCtrl.h"

#include "DateTime.h"
#include "EditedColumns.h"
#include "QelSchema.h"
#include "QelTableAccess.h"

namespace {
// Created's position in a Select * row, between ContactEmail and AdditionalInfo.
constexpr int kCreatedColumn = 6;

// Binds the five name and contact fields in the order both the INSERT and UPDATE texts list them,
// returning the statement so callers chain the remaining binds.
SqliteStatement& BindNameAndContact(SqliteStatement& statement, const CQelGroup& group)
{
    return statement.BindText(group.GetName())
        .BindText(group.GetContactLastName())
        .BindText(group.GetContactFirstName())
        .BindText(group.GetContactPhone())
        .BindText(group.GetContactEmail());
}

// Built once; ID and Created are absent, so edited-only writes and change checks never touch them.
const std::vector<EditableColumn<CQelGroup>>& EditableColumns()
{
    static const std::vector<EditableColumn<CQelGroup>> columns = {
        FieldColumn("Name", &CQelGroup::GetName),
        FieldColumn("ContactLastName", &CQelGroup::GetContactLastName),
        FieldColumn("ContactFirstName", &CQelGroup::GetContactFirstName),
        FieldColumn("ContactPhone", &CQelGroup::GetContactPhone),
        FieldColumn("ContactEmail", &CQelGroup::GetContactEmail),
        FieldColumn("AdditionalInfo", &CQelGroup::GetAdditionalInfo),
    };
    return columns;
}

// Expects a Select * row of Groups: column 0 is ID through column 7, AdditionalInfo.
void ReadGroup(const SqliteStatement& row, CQelGroup& group)
{
    group.SetID(row.ColumnInt(0));
    group.SetName(row.ColumnText(1));
    group.SetContactLastName(row.ColumnText(2));
    group.SetContactFirstName(row.ColumnText(3));
    group.SetContactPhone(row.ColumnText(4));
    group.SetContactEmail(row.ColumnText(5));
    group.SetCreated(row.ColumnDouble(kCreatedColumn));
    group.SetAdditionalInfo(row.ColumnText(7));
}
} // namespace

CGroupQelDataCtrl::CGroupQelDataCtrl(CaQelDatabase& database) : CaQelDataCtrl(database)
{
    if (!CreateMissingTable(database_, kGroupsTable, kCreateGroups))
        database_.InstallChangeCounter(kGroupsTable);
}

int CGroupQelDataCtrl::LoadGroups(std::list<CQelGroup>& groups)
{
    // Each row is appended as it is read, so rows read before a failure stay in the list even when
    // 0 is returned.
    return ReadRows(database_, "Select * FROM GROUPS ORDER BY Name ASC", BindNothing,
                    [&](const SqliteStatement& row) { ReadGroup(row, groups.emplace_back()); })
               ? 1
               : 0;
}

std::optional<RecordRow> CGroupQelDataCtrl::Find(const CQelGroup& group)
{
    // Looks the row up by ID and compares its Created with the cached one, so a row that a newer
    // group took under the same ID is not taken for this group.
    return FindRecordRow(database_, "SELECT Created FROM Groups WHERE ID = ?", group.GetID(), group.GetCreated(),
                         std::nullopt, [&](const SqliteStatement& row) {
                             return RowFacts{row.ColumnDouble(0),
                                             [&] {
                                                 return RowHoldsColumns(database_, "SELECT * FROM Groups WHERE ID = ?",
                                                                        EditableColumns(), group, CQelGroup(),
                                                                        ReadGroup);
                                             },
                                             true, std::nullopt};
                         });
}

std::optional<bool> CGroupQelDataCtrl::IsStored(const CQelGroup& group)
{
    return StillStored(Find(group));
}

bool CGroupQelDataCtrl::Insert(CQelGroup& group)
{
    // The binder writes the new ID and Created into the caller's group as soon as it runs;
    // "GROUPS" names the table whose next ID is taken.
    return InsertWithNextID(
        database_,
        "INSERT INTO Groups (ID, Name, ContactLastName, ContactFirstName, ContactPhone, ContactEmail, Created, "
        "AdditionalInfo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        "GROUPS", [&](SqliteStatement& statement, std::int32_t id) {
            group.SetID(id);
            group.SetCreated(Now());
            BindNameAndContact(statement.BindInt(group.GetID()), group)
                .BindDouble(group.GetCreated())
                .BindText(group.GetAdditionalInfo());
        });
}

bool CGroupQelDataCtrl::Update(CQelGroup& group)
{
    // Writes every column including Created, unlike UpdateEdited; the binds follow the SET list,
    // with ID last for the WHERE.
    return Write(database_,
                 "UPDATE Groups SET Name = ?, ContactLastName = ?, ContactFirstName = ?, ContactPhone = ?, "
                 "ContactEmail = ?, AdditionalInfo = ?, Created = ? WHERE ID = ?",
                 [&](SqliteStatement& statement) {
                     BindNameAndContact(statement, group)
                         .BindText(group.GetAdditionalInfo())
                         .BindDouble(group.GetCreated())
                         .BindInt(group.GetID());
                 });
}

bool CGroupQelDataCtrl::Edited(const CQelGroup& group, const CQelGroup& before)
{
    return AnyColumnDiffers(EditableColumns(), group, before);
}

bool CGroupQelDataCtrl::UpdateEdited(const CQelGroup& group, const CQelGroup& before)
{
    // Writes only the editable columns in which group differs from before, on the row with the
    // group's ID.
    return UpdateEditedColumns(database_, kGroupsTable, EditableColumns(), group, before, group.GetID());
}

bool CGroupQelDataCtrl::Delete(CQelGroup& group)
{
    // Deletes by ID alone, without comparing Created.
    return Write(database_, "DELETE FROM Groups WHERE ID = ?",
                 [&](SqliteStatement& statement) { statement.BindInt(group.GetID()); });
}

bool CGroupQelDataCtrl::CreateTable()
{
    // The scope operator reaches the free CreateTable rather than calling this member again.
    return ::CreateTable(database_, kCreateGroups);
}
