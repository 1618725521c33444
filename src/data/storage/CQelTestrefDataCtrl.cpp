/*
 * Keeps the TestReferences table, which names the tables that hold tests of this file's persons,
 * and queries those tables directly. Table names pass through NameInFile before they reach the
 * engine, because they were written in Windows-1252. HasTestsOfPerson and RemoveMissingTables both
 * rely on the three answers of TableExists (0 exists, 1 missing, -1 unknown). When the answer is
 * unknown, the first answers that tests may be there and the second drops the reference without
 * deleting it.
 */
#include "CQelTestrefDataCtrl.h"

#include "DateTime.h"
#include "QelSchema.h"
#include "QelTableAccess.h"
#include "Windows1252.h"

namespace {
using Prepare = SqliteStatement::OnPrepareFailure;

// A table name as the file spells it: the other products wrote their table
// and its reference in Windows-1252, so only those bytes name that table.
std::string NameInFile(const CQelTestref& reference)
{
    return Windows1252::FromUtf8(reference.GetTableName());
}
} // namespace

CQelTestrefDataCtrl::CQelTestrefDataCtrl(CaQelDatabase& database) : database_(database)
{
    CreateMissingTable(database_, kTestReferencesTable, kCreateTestReferences);
}

bool CQelTestrefDataCtrl::Insert(CQelTestref& reference)
{
    return InsertWithNextID(database_, "INSERT INTO TestReferences (ID, Created, Software, TableName) values (?, ?, ?, ?)",
                            "TestReferences", [&](SqliteStatement& statement, std::int32_t id) {
                                // The binder writes the new ID, and Created when it was 0, into
                                // the caller's reference itself, so the caller sees the values
                                // that are bound.
                                reference.SetID(id);
                                if (reference.GetCreated() == 0)
                                    reference.SetCreated(Now());
                                statement.BindInt(reference.GetID())
                                    .BindDouble(reference.GetCreated())
                                    .BindText(reference.GetSoftware())
                                    .BindText(reference.GetTableName());
                            });
}

bool CQelTestrefDataCtrl::Delete(CQelTestref& reference)
{
    return Write(database_, "DELETE FROM TestReferences WHERE ID = ?",
                 [&](SqliteStatement& statement) { statement.BindInt(reference.GetID()); });
}

int CQelTestrefDataCtrl::LoadAll(std::vector<CQelTestref>& references)
{
    // This LoadAll appends without clearing the vector; a statement that cannot be prepared, such
    // as one on a missing table, is not reported to the user.
    return ReadRows(
               database_, "SELECT * FROM TestReferences", BindNothing,
               [&](const SqliteStatement& row) {
                   CQelTestref& reference = references.emplace_back();
                   reference.SetID(row.ColumnInt(0));
                   reference.SetCreated(row.ColumnDouble(1));
                   reference.SetSoftware(row.ColumnText(2));
                   reference.SetTableName(row.ColumnText(3));
               },
               Prepare::Silent)
               ? 1
               : 0;
}

bool CQelTestrefDataCtrl::HasTestsOfPerson(const CQelTestref& reference, const CQelPerson& person)
{
    // The name comes from the shared file, written by other products: it is
    // only ever used as a quoted identifier of a table that exists.
    const std::string table = NameInFile(reference);
    // Any answer other than 0 ends here: a missing table (1) holds no tests, while an unknown one
    // (-1) is taken to hold some.
    const int exists = database_.TableExists(table);
    if (exists != 0)
        return exists == -1; // a failed look-up keeps the person

    // Quoting keeps the name a single identifier whatever characters it holds; Silent leaves
    // prepare errors to the check below.
    SqliteStatement statement(database_.GetHandle(), "SELECT * FROM " + QuoteIdentifier(table) + " WHERE PersonID = ?",
                              Prepare::Silent);
    // Only a missing PersonID column counts as no tests; any other prepare error keeps the answer
    // true.
    if (!statement.IsPrepared())
        return !statement.ErrorText().starts_with("no such column");
    // A failed bind also answers true.
    if (!statement.BindInt(person.GetID()).IsReady())
        return true;
    // True when a row comes back, or when stepping stopped on an error instead of reaching the end
    // of the results.
    return statement.NextRow() || !statement.Done();
}

int CQelTestrefDataCtrl::RemoveMissingTables(std::vector<CQelTestref>& references)
{
    std::vector<CQelTestref> kept;
    for (CQelTestref& reference : references) {
        // A failed look-up (-1) drops the reference from the list without deleting its row, so it
        // appears again on the next LoadAll.
        const int exists = database_.TableExists(NameInFile(reference));
        if (exists == 0)
            kept.push_back(reference);
        else if (exists == 1)
            Delete(reference);
    }
    // The list is replaced as a whole, and 1 is returned whatever the deletes did.
    references = std::move(kept);
    return 1;
}

bool CQelTestrefDataCtrl::CreateTable()
{
    return ::CreateTable(database_, kCreateTestReferences);
}
