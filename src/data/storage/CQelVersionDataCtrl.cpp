/*
 * Records in the SoftwareVersion table which version of each product last used the file, found by
 * the product's name. Insert stamps both Created and LastChange with the current time. Update
 * changes only Version and LastChange, so Created keeps the time of the first insert.
 */
#include "CQelVersionDataCtrl.h"

#include "DateTime.h"
#include "QelSchema.h"
#include "QelTableAccess.h"

CQelVersionDataCtrl::CQelVersionDataCtrl(CaQelDatabase& database) : database_(database)
{
    CreateMissingTable(database_, kSoftwareVersionTable, kCreateSoftwareVersion);
}

bool CQelVersionDataCtrl::Insert(const std::string& software, const std::string& version)
{
    return Write(database_, "INSERT INTO SoftwareVersion (Software, Version, Created, LastChange) values (?, ?, ?, ?)",
                 [&](SqliteStatement& statement) {
                     // Now() is called twice, so the two stamps can differ by the time between the
                     // two calls.
                     statement.BindText(software).BindText(version).BindDouble(Now()).BindDouble(Now());
                 });
}

bool CQelVersionDataCtrl::Update(const std::string& software, const std::string& version)
{
    return Write(database_, "UPDATE SoftwareVersion SET Version = ?, LastChange = ? WHERE Software = ?",
                 [&](SqliteStatement& statement) {
                     statement.BindText(version).BindDouble(Now()).BindText(software);
                 });
}

bool CQelVersionDataCtrl::GetVersion(const std::string& software, std::string& version)
{
    // Each matching row overwrites version in turn, so the last row the engine returns wins;
    // column 1 is Version.
    return ReadRows(
        database_, "SELECT * FROM SoftwareVersion WHERE Software = ?",
        [&](SqliteStatement& statement) { statement.BindText(software); },
        [&](const SqliteStatement& row) { version = row.ColumnText(1); }, SqliteStatement::OnPrepareFailure::Silent);
}

bool CQelVersionDataCtrl::CreateTable()
{
    return ::CreateTable(database_, kCreateSoftwareVersion);
}
