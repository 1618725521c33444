/*
 * Moves persons between their groups and the Persons table. Insert and Update bind the same values
 * through BindPersonValues, and ReadPerson turns a SELECT * row back into a person by column
 * position. EditableColumns lists the columns that Edited compares and UpdateEdited writes.
 * GroupID and Created are not among them, so only Insert, Update and MoveToGroup write a person's
 * group. Find first reads only Created and GroupID, and passes a callable that compares the full
 * row for FindRecordRow to use.
 */
#include "CPersonQelDataCtrl.h"

#include <list>
#include <unordered_map>

#include "DateTime.h"
#include "EditedColumns.h"
#include "QelSchema.h"
#include "QelTableAccess.h"

namespace {
// LastName to AdditionalInfo: the columns that Insert and Update share, in order.
SqliteStatement& BindPersonValues(SqliteStatement& statement, const CQelPerson& person, std::int32_t groupID)
{
    // The order must match the placeholders of both statements: GroupID comes between Email and
    // Sex. Insert binds ID before these values and Created after them, while Update binds ID after
    // them for its WHERE.
    return statement.BindText(person.GetLastName())
        .BindText(person.GetFirstName())
        .BindText(person.GetStreetAddress())
        .BindText(person.GetPostCode())
        .BindText(person.GetTown())
        .BindText(person.GetCountry())
        .BindText(person.GetPhone())
        .BindText(person.GetEMail())
        .BindInt(groupID)
        .BindText(person.GetSex())
        .BindDouble(person.GetDateOfBirth())
        .BindInt(person.GetHeight())
        .BindInt(person.GetWeight())
        .BindText(person.GetAdditionalInfo());
}

// Positions in a SELECT * row. ReadPerson uses kCreatedColumn, and LoadAllPersons uses
// kGroupIDColumn to find a row's group.
constexpr int kGroupIDColumn = 9;
constexpr int kCreatedColumn = 14;

const std::vector<EditableColumn<CQelPerson>>& EditableColumns()
{
    // A function-local static, so the list is built once on first use. Leaving out GroupID and
    // Created keeps Edited and UpdateEdited from ever comparing or writing them.
    static const std::vector<EditableColumn<CQelPerson>> columns = {
        FieldColumn("LastName", &CQelPerson::GetLastName),
        FieldColumn("FirstName", &CQelPerson::GetFirstName),
        FieldColumn("StreetAddress", &CQelPerson::GetStreetAddress),
        FieldColumn("PostCode", &CQelPerson::GetPostCode),
        FieldColumn("Town", &CQelPerson::GetTown),
        FieldColumn("Country", &CQelPerson::GetCountry),
        FieldColumn("Phone", &CQelPerson::GetPhone),
        FieldColumn("Email", &CQelPerson::GetEMail),
        FieldColumn("Sex", &CQelPerson::GetSex),
        FieldColumn("DateOfBirth", &CQelPerson::GetDateOfBirth),
        FieldColumn("Height", &CQelPerson::GetHeight),
        FieldColumn("Weight", &CQelPerson::GetWeight),
        FieldColumn("AdditionalInfo", &CQelPerson::GetAdditionalInfo),
    };
    return columns;
}

// The person's fields from a row; the person's group is set already.
void ReadPerson(const SqliteStatement& row, CQelPerson& person)
{
    // Column 9, the GroupID, is not read here: the person object was built with its group before
    // this call.
    person.SetID(row.ColumnInt(0));
    person.SetLastName(row.ColumnText(1));
    person.SetFirstName(row.ColumnText(2));
    person.SetStreetAddress(row.ColumnText(3));
    person.SetPostCode(row.ColumnText(4));
    person.SetTown(row.ColumnText(5));
    person.SetCountry(row.ColumnText(6));
    person.SetPhone(row.ColumnText(7));
    person.SetEMail(row.ColumnText(8));
    person.SetSex(row.ColumnText(10));
    person.SetDateOfBirth(row.ColumnDouble(11));
    person.SetHeight(row.ColumnInt(12));
    person.SetWeight(row.ColumnInt(13));
    person.SetCreated(row.ColumnDouble(kCreatedColumn));
    person.SetAdditionalInfo(row.ColumnText(15));
}
} // namespace

CPersonQelDataCtrl::CPersonQelDataCtrl(CaQelDatabase& database) : CaQelDataCtrl(database)
{
    if (!CreateMissingTable(database_, kPersonsTable, kCreatePersons))
        database_.InstallChangeCounter(kPersonsTable);
}

bool CPersonQelDataCtrl::LoadPersons(CQelGroup& group)
{
    return ReadRows(
        database_, "SELECT * FROM PERSONS WHERE (GroupID = ?) ORDER BY LastName ASC",
        [&](SqliteStatement& statement) { statement.BindInt(group.GetID()); },
        [&](const SqliteStatement& row) {
            // Each row makes a fresh person bound to this group, which AddPerson then receives.
            CQelPerson person(&group);
            ReadPerson(row, person);
            group.AddPerson(person);
        });
}

bool CPersonQelDataCtrl::LoadAllPersons(std::list<CQelGroup>& groups)
{
    // Each person is read into the very list node it keeps: the nodes move
    // to their groups, all at once and only when the whole table was read.
    struct GroupRows {
        CQelGroup* group;
        std::list<CQelPerson> persons;
    };
    // Keyed by group ID. try_emplace keeps the first group when two listed groups share an ID, so
    // the later one receives no persons.
    std::unordered_map<std::int32_t, GroupRows> byID;
    byID.reserve(groups.size());
    for (CQelGroup& group : groups)
        byID.try_emplace(group.GetID(), GroupRows{&group, {}});
    // ID ASC orders persons who share a last name, so their order is the same on every load.
    const bool ran = ReadRows(database_, "SELECT * FROM PERSONS ORDER BY LastName ASC, ID ASC", BindNothing,
                              [&](const SqliteStatement& row) {
                                  const auto found = byID.find(row.ColumnInt(kGroupIDColumn));
                                  // A row whose GroupID matches no listed group is dropped here.
                                  if (found != byID.end())
                                      ReadPerson(row, found->second.persons.emplace_back(found->second.group));
                              });
    // On a failed read the collected lists are destroyed with byID, and no group has been changed.
    if (!ran)
        return false;
    for (auto& [id, rows] : byID)
        rows.group->AppendPersons(std::move(rows.persons));
    return true;
}

std::optional<bool> CPersonQelDataCtrl::GroupHasPersons(std::int32_t groupID, CQelPerson* first)
{
    // LIMIT 1 stops the query at the first row. That row is read into first only when the caller
    // passed one.
    return ReadFirstRow(
        database_, "SELECT * FROM Persons WHERE GroupID = ? LIMIT 1",
        [&](SqliteStatement& statement) { statement.BindInt(groupID); },
        [&](const SqliteStatement& row) {
            if (first != nullptr)
                ReadPerson(row, *first);
        });
}

std::optional<RecordRow> CPersonQelDataCtrl::Find(const CQelPerson& person)
{
    // A person without a group passes std::nullopt as the expected owner instead of an ID.
    const std::optional<std::int32_t> group =
        person.GetGroup() != nullptr ? std::optional(person.GetGroup()->GetID()) : std::nullopt;
    return FindRecordRow(database_, "SELECT Created, GroupID FROM Persons WHERE ID = ?", person.GetID(),
                         person.GetCreated(), group, [&](const SqliteStatement& row) {
                             // The row's Created and GroupID go into RowFacts. The callable reads
                             // the whole row into a new person of the same group and compares the
                             // editable columns with this person.
                             return RowFacts{row.ColumnDouble(0),
                                             [&] {
                                                 return RowHoldsColumns(database_, "SELECT * FROM Persons WHERE ID = ?",
                                                                        EditableColumns(), person,
                                                                        CQelPerson(person.GetGroup()), ReadPerson);
                                             },
                                             true, row.ColumnInt(1)};
                         });
}

std::optional<bool> CPersonQelDataCtrl::IsStored(const CQelPerson& person)
{
    return StillStored(Find(person));
}

bool CPersonQelDataCtrl::Insert(CQelPerson& person)
{
    const std::int32_t groupID = person.RequireGroup().GetID();
    return InsertWithNextID(
        database_,
        "INSERT INTO Persons (ID, LastName, FirstName, StreetAddress, PostCode, Town, Country, Phone, Email, "
        "GroupID, Sex, DateOfBirth, Height, Weight, AdditionalInfo, Created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?)",
        "PERSONS", [&](SqliteStatement& statement, std::int32_t id) {
            // ID and Created are set on the person inside the bind callback, so the object holds
            // exactly what is bound. Traced order: ID, then the 14 shared values, then Created,
            // which fills all 16 placeholders.
            person.SetCreated(Now());
            person.SetID(id);
            BindPersonValues(statement.BindInt(person.GetID()), person, groupID).BindDouble(person.GetCreated());
        });
}

bool CPersonQelDataCtrl::Update(CQelPerson& person)
{
    const std::int32_t groupID = person.RequireGroup().GetID();
    // Created is not in the SET list, and ID is bound last for the WHERE clause.
    return Write(
        database_,
        "UPDATE Persons SET LastName = ?, FirstName = ?, StreetAddress = ?, PostCode = ?, Town = ?, "
        "Country = ?, Phone = ?, Email = ?, GroupID = ?, Sex = ?, DateOfBirth = ?, Height = ?, Weight = ?, "
        "AdditionalInfo = ? WHERE ID = ?",
        [&](SqliteStatement& statement) { BindPersonValues(statement, person, groupID).BindInt(person.GetID()); });
}

bool CPersonQelDataCtrl::Edited(const CQelPerson& person, const CQelPerson& before)
{
    return AnyColumnDiffers(EditableColumns(), person, before);
}

bool CPersonQelDataCtrl::UpdateEdited(const CQelPerson& person, const CQelPerson& before)
{
    // The row is picked by the person's ID. Only the columns that differ from before are passed
    // on.
    return UpdateEditedColumns(database_, kPersonsTable, EditableColumns(), person, before, person.GetID());
}

bool CPersonQelDataCtrl::MoveToGroup(const CQelPerson& person)
{
    const std::int32_t groupID = person.RequireGroup().GetID();
    // Only GroupID is written, so values that another writer changed in the row meanwhile stay as
    // they are.
    return Write(database_, "UPDATE Persons SET GroupID = ? WHERE ID = ?",
                 [&](SqliteStatement& statement) { statement.BindInt(groupID).BindInt(person.GetID()); });
}

bool CPersonQelDataCtrl::Delete(CQelPerson& person)
{
    // Only the Persons row is removed; rows in other tables that carry this person's ID are not
    // touched here.
    return Write(database_, "DELETE FROM Persons WHERE ID = ?",
                 [&](SqliteStatement& statement) { statement.BindInt(person.GetID()); });
}

bool CPersonQelDataCtrl::CreateTable()
{
    // The :: qualifier picks the free function, because the unqualified name inside this member
    // would find the member itself.
    return ::CreateTable(database_, kCreatePersons);
}
