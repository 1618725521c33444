#include "CPersonQelDataCtrl.h"

#include <unordered_map>
#include <vector>

#include "DateTime.h"
#include "QelSchema.h"
#include "QelTableAccess.h"

namespace {
// LastName to AdditionalInfo: the columns that Insert and Update share, in order.
SqliteStatement& BindPersonValues(SqliteStatement& statement, const CQelPerson& person, std::int32_t groupID)
{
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

constexpr int kGroupIDColumn = 9;

CQelPerson ReadPerson(const SqliteStatement& row, CQelGroup* group)
{
    CQelPerson person(group);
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
    person.SetCreated(row.ColumnDouble(14));
    person.SetAdditionalInfo(row.ColumnText(15));
    return person;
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
        [&](const SqliteStatement& row) { group.AddPerson(ReadPerson(row, &group)); });
}

bool CPersonQelDataCtrl::LoadAllPersons(std::list<CQelGroup>& groups)
{
    std::unordered_map<std::int32_t, CQelGroup*> byID;
    for (CQelGroup& group : groups)
        byID.try_emplace(group.GetID(), &group);
    std::vector<CQelPerson> loaded;
    const bool ran = ReadRows(database_, "SELECT * FROM PERSONS ORDER BY LastName ASC, ID ASC", BindNothing,
                              [&](const SqliteStatement& row) {
                                  const auto group = byID.find(row.ColumnInt(kGroupIDColumn));
                                  if (group != byID.end())
                                      loaded.push_back(ReadPerson(row, group->second));
                              });
    if (!ran)
        return false;
    for (const CQelPerson& person : loaded)
        person.GetGroup()->AddPerson(person);
    return true;
}

std::optional<bool> CPersonQelDataCtrl::GroupHasPersons(std::int32_t groupID)
{
    return FindRow(database_, "SELECT ID FROM Persons WHERE GroupID = ? LIMIT 1",
                   [&](SqliteStatement& statement) { statement.BindInt(groupID); });
}

std::optional<bool> CPersonQelDataCtrl::IsStored(const CQelPerson& person)
{
    return HoldsRecord(database_, "SELECT Created FROM Persons WHERE ID = ?", person.GetID(), person.GetCreated());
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
            person.SetCreated(Now());
            person.SetID(id);
            BindPersonValues(statement.BindInt(person.GetID()), person, groupID).BindDouble(person.GetCreated());
        });
}

bool CPersonQelDataCtrl::Update(CQelPerson& person)
{
    const std::int32_t groupID = person.RequireGroup().GetID();
    return Write(database_,
                 "UPDATE Persons SET LastName = ?, FirstName = ?, StreetAddress = ?, PostCode = ?, Town = ?, "
                 "Country = ?, Phone = ?, Email = ?, GroupID = ?, Sex = ?, DateOfBirth = ?, Height = ?, Weight = ?, "
                 "AdditionalInfo = ? WHERE ID = ?",
                 [&](SqliteStatement& statement) {
                     BindPersonValues(statement, person, groupID).BindInt(person.GetID());
                 });
}

bool CPersonQelDataCtrl::Delete(CQelPerson& person)
{
    return Write(database_, "DELETE FROM Persons WHERE ID = ?",
                 [&](SqliteStatement& statement) { statement.BindInt(person.GetID()); });
}

bool CPersonQelDataCtrl::CreateTable()
{
    return ::CreateTable(database_, kCreatePersons);
}
