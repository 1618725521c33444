/*
 * Writes the older database's tables into a folder as Paradox files through ParadoxTableWriter,
 * one function per table. Each function declares its columns and adds one record per row. Fields a
 * row does not carry get fixed texts and numbers, so every field the import reads is set. The
 * optional sizes replace the declared size of the named columns, so a test can write a damaged
 * table. The tests table also writes both logs of each row through one ParadoxBlobWriter, and it
 * saves the .MB file only after the table is closed.
 */
#include "OldDatabaseFolder.h"

namespace {

using Column = ParadoxTableWriter::Column;
using Kind = ParadoxTableWriter::Kind;
using Value = ParadoxTableWriter::Value;

// A blob field takes 11 bytes, which is the leader plus the 10 bytes of pointer, length and
// modification number, so Add gets a leader of 11 - 10 = 1.
constexpr int kBlobField = 11; // one byte of leader: every log goes to the .MB file

// Makes the id the variant's whole-number alternative, which is the one Put reads for AutoInc and
// Long fields.
Value Id(std::int64_t id)
{
    return id;
}

// Takes the columns by value and returns the copy with a new size for each column named in sizes.
// Names that match no column are ignored, and an empty map leaves every column as declared. For
// example, {"TestDuration", 4} turns that Short column into a 4-byte one.
std::vector<Column> Declared(std::vector<Column> columns, const DeclaredSizes& sizes)
{
    for (Column& column : columns) {
        if (const auto size = sizes.find(column.name); size != sizes.end())
            column.size = size->second;
    }
    return columns;
}

} // namespace

void WriteOldGroups(const std::filesystem::path& folder, const std::vector<OldGroupRow>& rows)
{
    // The column order must match the value order in each Add. The AutoInc ID is given from the
    // row rather than left to the table, and Created takes the fixed day count 37000.25.
    ParadoxTableWriter table(folder / "GROUPS.DB",
                             {{"ID", Kind::AutoInc}, {"Name", Kind::Alpha, 40},
                              {"ContactFirstName", Kind::Alpha, 30}, {"ContactLastName", Kind::Alpha, 30},
                              {"ContactPhone", Kind::Alpha, 20}, {"ContactEmail", Kind::Alpha, 40},
                              {"AdditionalInfo", Kind::Alpha, 80}, {"Created", Kind::Timestamp}});
    for (const OldGroupRow& row : rows)
        table.Add({Id(row.id), row.name, row.contactFirstName, row.contactLastName, std::string("555 0100"),
                   std::string("group@example.org"), std::string("old group"), 37000.25});
}

void WriteOldPersons(const std::filesystem::path& folder, const std::vector<OldPersonRow>& rows)
{
    ParadoxTableWriter table(
        folder / "PERSONS.DB",
        {{"ID", Kind::AutoInc}, {"GroupID", Kind::Long}, {"FirstName", Kind::Alpha, 30},
         {"LastName", Kind::Alpha, 30}, {"StreetAddress", Kind::Alpha, 40}, {"PostCode", Kind::Alpha, 10},
         {"Town", Kind::Alpha, 30}, {"Country", Kind::Alpha, 30}, {"Phone", Kind::Alpha, 20},
         {"Email", Kind::Alpha, 40}, {"Sex", Kind::Alpha, 1}, {"AdditionalInfo", Kind::Alpha, 80},
         {"DateOfBirth", Kind::Date}, {"Weight", Kind::Number}, {"Height", Kind::Short},
         {"Created", Kind::Timestamp}});
    for (const OldPersonRow& row : rows)
        table.Add({Id(row.id), row.groupID, row.firstName, row.lastName, std::string("Street 1"),
                   std::string("00100"), std::string("Town"), std::string("Finland"), std::string("555 0199"),
                   std::string("person@example.org"), row.sex, std::string(""), row.dateOfBirth, row.weight,
                   row.height, 37001.5});
}

void WriteOldSetups(const std::filesystem::path& folder, const std::vector<std::string>& names,
                    const DeclaredSizes& sizes)
{
    ParadoxTableWriter table(folder / "MTestSet.DB",
                             Declared({{"Name", Kind::Alpha, 20}, {"TestDuration", Kind::Short},
                                       {"BrakeWeight", Kind::Long}, {"DefaultBrakeWeight", Kind::Long},
                                       {"StartType", Kind::Short}, {"RpmForAutoStart", Kind::Short},
                                       {"Inertia", Kind::Logical}},
                                      sizes));
    // Every setup gets the same fixed values, and only the name differs.
    for (const std::string& name : names)
        table.Add({name, std::int64_t{30}, std::int64_t{4500}, std::int64_t{75}, std::int64_t{1},
                   std::int64_t{60}, true});
}

void WriteOldSettings(const std::filesystem::path& folder, const std::vector<OldSettingsRow>& rows,
                      const DeclaredSizes& sizes)
{
    ParadoxTableWriter table(folder / "TestSet.DB", Declared({{"PersonID", Kind::Long}, {"SeatHeight", Kind::Short},
                                                               {"TestDuration", Kind::Short}},
                                                              sizes));
    for (const OldSettingsRow& row : rows)
        table.Add({row.personID, row.seatHeight, row.testDuration});
}

void WriteOldTests(const std::filesystem::path& folder, const std::vector<OldTestRow>& rows,
                   const DeclaredSizes& sizes)
{
    ParadoxBlobWriter blobs;
    {
        // The table lives in its own scope, so its destructor closes WatTable.DB before the blob
        // file is saved. blobs is declared outside that scope, so it outlives the table.
        ParadoxTableWriter table(
            folder / "WatTable.DB",
            Declared({{"TestID", Kind::AutoInc}, {"PersonID", Kind::Long}, {"DateTime", Kind::Timestamp},
                      {"Supervisor", Kind::Alpha, 30}, {"AdditionalInfo", Kind::Alpha, 80},
                      {"BrakeWeight", Kind::Long}, {"PersonWeight", Kind::Long}, {"TestDuration", Kind::Short},
                      {"FlywheelLog", Kind::Blob, kBlobField}, {"HeartrateLog", Kind::Blob, kBlobField}},
                     sizes));
        for (const OldTestRow& row : rows)
            table.Add({Id(row.testID), row.personID, row.dateTime, row.supervisor, row.additionalInfo,
                       std::int64_t{4500}, std::int64_t{72000}, std::int64_t{30},
                       blobs.Add(row.flywheelLog, kBlobField - 10), blobs.Add(row.heartrateLog, kBlobField - 10)});
    }
    // This runs even when rows is empty, which leaves a file of the header block alone.
    blobs.Save(folder / "WatTable.MB");
}
