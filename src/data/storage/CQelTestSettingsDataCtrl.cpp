/*
 * Stores one set of test settings per person in the KorvelQVXTestSettings table, keyed by the ID
 * of the person the settings point to. Every method first checks that a person is attached and,
 * when none is, answers false without touching the file. Insert asks FindPersonRow before writing,
 * so a person keeps at most one row. Load and the Find methods return an optional, so that a query
 * that failed can be told apart from a row that is missing.
 */
#include "CQelTestSettingsDataCtrl.h"

#include "CQelPerson.h"
#include "QelSchema.h"
#include "QelTableAccess.h"

namespace {
bool HasPerson(const CQelTestSettings& settings)
{
    return settings.GetPerson() != nullptr;
}

std::int32_t PersonID(const CQelTestSettings& settings)
{
    // GetPerson() is dereferenced without a check, so every caller tests HasPerson first.
    return settings.GetPerson()->GetID();
}
} // namespace

CQelTestSettingsDataCtrl::CQelTestSettingsDataCtrl(CaQelDatabase& database) : CaQelDataCtrl(database)
{
    CreateMissingTable(database_, kTestSettingsTable, kCreateTestSettings);
}

bool CQelTestSettingsDataCtrl::Insert(CQelTestSettings& settings)
{
    // A second row for the person is a key conflict that callers expect and
    // need not hear about.
    if (!HasPerson(settings) || FindPersonRow(PersonID(settings)).value_or(false))
        return false;
    // value_or(false) treats a failed look-up as no row, so the insert is still tried and any
    // conflict is left to the engine.
    return Write(database_,
                 "INSERT INTO KorvelQVXTestSettings (PersonID, SeatHeight, TestTime, BrakeWeight, PersonWeight, "
                 "StartFoot) VALUES (?, ?, ?, ?, ?, ?)",
                 [&](SqliteStatement& statement) {
                     // The binding order follows the column list: PersonID first, then SeatHeight
                     // through StartFoot; PersonWeight is the only value bound as a double.
                     statement.BindInt(PersonID(settings))
                         .BindInt(settings.GetSeatHeight())
                         .BindInt(settings.GetTestTime())
                         .BindInt(settings.GetBrakeWeight())
                         .BindDouble(settings.GetPersonWeight())
                         .BindInt(settings.GetStartFoot());
                 });
}

bool CQelTestSettingsDataCtrl::Update(CQelTestSettings& settings)
{
    // Update only rewrites an existing row, since the WHERE is on PersonID; a person without a row
    // must go through Insert.
    return HasPerson(settings) &&
           Write(database_,
                 "UPDATE KorvelQVXTestSettings SET SeatHeight = ?, TestTime = ?, BrakeWeight = ?, PersonWeight = ?, "
                 "StartFoot = ? WHERE PersonID = ?",
                 [&](SqliteStatement& statement) {
                     // PersonID is bound last because it fills the WHERE placeholder, after the
                     // five SET values.
                     statement.BindInt(settings.GetSeatHeight())
                         .BindInt(settings.GetTestTime())
                         .BindInt(settings.GetBrakeWeight())
                         .BindDouble(settings.GetPersonWeight())
                         .BindInt(settings.GetStartFoot())
                         .BindInt(PersonID(settings));
                 });
}

bool CQelTestSettingsDataCtrl::Delete(CQelTestSettings& settings)
{
    return HasPerson(settings) &&
           Write(database_, "DELETE FROM KorvelQVXTestSettings WHERE PersonID = ?",
                 [&](SqliteStatement& statement) { statement.BindInt(PersonID(settings)); });
}

std::optional<bool> CQelTestSettingsDataCtrl::Load(CQelTestSettings& settings)
{
    // Settings without a person answer false, as though no row existed, not nullopt.
    if (!HasPerson(settings))
        return false;
    // read tells whether any row came back, so an empty result gives false rather than true.
    bool read = false;
    const bool ran = ReadRows(
        database_, "Select * FROM KorvelQVXTestSettings WHERE PersonID = ?",
        [&](SqliteStatement& statement) { statement.BindInt(PersonID(settings)); },
        [&](const SqliteStatement& row) {
            // Columns are read by position, with PersonID at 0; position 3 is never read, so
            // BrakeWeight keeps its previous value.
            settings.SetSeatHeight(row.ColumnInt(1));
            settings.SetTestTime(row.ColumnInt(2));
            settings.SetPersonWeight(row.ColumnDouble(4));
            settings.SetStartFoot(row.ColumnInt(5));
            read = true;
        });
    // A query that could not run gives nullopt, even when no row had been read yet.
    if (!ran)
        return std::nullopt;
    return read;
}

bool CQelTestSettingsDataCtrl::SettingsExist(const CQelTestSettings& settings)
{
    // A query that failed counts as no match.
    return FindSettings(settings).value_or(false);
}

std::optional<bool> CQelTestSettingsDataCtrl::FindSettings(const CQelTestSettings& settings)
{
    if (!HasPerson(settings))
        return false;
    // Only PersonID, BrakeWeight, TestTime and SeatHeight are compared, so settings that differ
    // only in PersonWeight or StartFoot still count as found.
    return FindRow(database_,
                  "Select * FROM KorvelQVXTestSettings WHERE PersonID = ? AND BrakeWeight = ? AND TestTime = ? AND "
                  "SeatHeight = ?",
                  [&](SqliteStatement& statement) {
                      statement.BindInt(PersonID(settings))
                          .BindInt(settings.GetBrakeWeight())
                          .BindInt(settings.GetTestTime())
                          .BindInt(settings.GetSeatHeight());
                  });
}

std::optional<bool> CQelTestSettingsDataCtrl::FindPersonRow(std::int32_t personID)
{
    // Insert relies on this look-up to keep at most one row per person.
    return FindRow(database_, "Select * FROM KorvelQVXTestSettings WHERE PersonID = ?",
                   [&](SqliteStatement& statement) { statement.BindInt(personID); });
}

int CQelTestSettingsDataCtrl::AddColumnIfMissing(const std::string& column, const std::string& type)
{
    // The value argument is fixed at "0" for this table, whereas the test table's variant takes it
    // from the caller.
    return ::AddColumnIfMissing(database_, kTestSettingsTable, column, type, "0");
}

bool CQelTestSettingsDataCtrl::CreateTable()
{
    return ::CreateTable(database_, kCreateTestSettings);
}
