/*
 * Stores named test setups in the KorvelQVXTestSetup table; Update and Delete find a row by its
 * name. BindValues binds the six fields that follow the name, in column order, and every statement
 * uses it. Insert and FindSetup bind the name before those fields, and Update binds it after them,
 * because there the name fills the WHERE clause. LoadAll reads the rows back by position in the
 * same order.
 */
#include "CQelTestSetupDataCtrl.h"

#include "QelSchema.h"
#include "QelTableAccess.h"

namespace {
// The fields after the name, in column order.
SqliteStatement& BindValues(SqliteStatement& statement, const CQelTestSetup& setup)
{
    // Inertia is stored as 1 or 0, and LoadAll turns any nonzero value back into true.
    return statement.BindInt(setup.GetTestDuration())
        .BindInt(setup.GetBrakeWeight())
        .BindInt(setup.GetDefaultBrakeWeight())
        .BindInt(setup.GetStartType())
        .BindInt(setup.GetRPMForAutoStart())
        .BindInt(setup.GetInertia() ? 1 : 0);
}
} // namespace

CQelTestSetupDataCtrl::CQelTestSetupDataCtrl(CaQelDatabase& database) : CaQelDataCtrl(database)
{
    CreateMissingTable(database_, kTestSetupTable, kCreateTestSetup);
}

bool CQelTestSetupDataCtrl::Insert(CQelTestSetup& setup)
{
    return Write(database_,
                 "INSERT INTO KorvelQVXTestSetup (Name, TestDuration, BrakeWeight, DefaultBrakeWeight, StartType, "
                 "RPMForAutoStart, Inertia) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 [&](SqliteStatement& statement) { BindValues(statement.BindText(setup.GetName()), setup); });
}

bool CQelTestSetupDataCtrl::Update(CQelTestSetup& setup)
{
    // The name is the key here, so Update cannot rename a setup: a changed name matches no row.
    return Write(database_,
                 "UPDATE KorvelQVXTestSetup SET TestDuration = ?, BrakeWeight = ?, DefaultBrakeWeight = ?, "
                 "StartType = ?, RPMForAutoStart = ?, Inertia = ? WHERE Name = ?",
                 [&](SqliteStatement& statement) { BindValues(statement, setup).BindText(setup.GetName()); });
}

bool CQelTestSetupDataCtrl::Delete(CQelTestSetup& setup)
{
    return Write(database_, "DELETE FROM KorvelQVXTestSetup WHERE Name = ?",
                 [&](SqliteStatement& statement) { statement.BindText(setup.GetName()); });
}

int CQelTestSetupDataCtrl::LoadAll(std::list<CQelTestSetup>& setups)
{
    // The list is cleared before the query runs, so a failed load does not leave the old entries
    // in it.
    setups.clear();
    return ReadRows(database_, "Select * FROM KorvelQVXTestSetup ORDER BY Name ASC", BindNothing,
                    [&](const SqliteStatement& row) {
                        // Each row becomes a default-constructed setup, filled field by field by
                        // column position.
                        CQelTestSetup& setup = setups.emplace_back();
                        setup.SetName(row.ColumnText(0));
                        setup.SetTestDuration(row.ColumnInt(1));
                        setup.SetBrakeWeight(row.ColumnInt(2));
                        setup.SetDefaultBrakeWeight(row.ColumnInt(3));
                        setup.SetStartType(row.ColumnInt(4));
                        setup.SetRPMForAutoStart(row.ColumnInt(5));
                        setup.SetInertia(row.ColumnInt(6) != 0);
                    })
               ? 1
               : 0;
}

bool CQelTestSetupDataCtrl::SetupExists(const CQelTestSetup& setup)
{
    // A query that failed is treated as not found.
    return FindSetup(setup).value_or(false);
}

std::optional<bool> CQelTestSetupDataCtrl::FindSetup(const CQelTestSetup& setup)
{
    // All seven columns must equal the setup's values, with Inertia as 0 or 1, so a setup that
    // differs in any field is not found.
    return FindRow(database_,
                  "Select * FROM KorvelQVXTestSetup WHERE Name = ? AND TestDuration = ? AND BrakeWeight = ? AND "
                  "DefaultBrakeWeight = ? AND StartType = ? AND RPMForAutoStart = ? AND Inertia = ?",
                  [&](SqliteStatement& statement) { BindValues(statement.BindText(setup.GetName()), setup); });
}

bool CQelTestSetupDataCtrl::CreateTable()
{
    return ::CreateTable(database_, kCreateTestSetup);
}
