/*
 * Decides whether an opened SQLite file belongs to this program, and installs change triggers once
 * it does. Check reads sqlite_master and sorts the file into three cases. A file holding nothing
 * but engine objects is usable as new, and one holding none of the program's tables is foreign.
 * Otherwise each of the program's tables must have every column its CREATE text names, apart from
 * upgrade columns. CheckEveryPage runs the engine's quick check before the same test, and any
 * statement that fails gives Damaged for a corrupt or non-database file and Unreadable otherwise.
 */
#include "WorkingFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "CaQelDatabase.h"
#include "QelSchema.h"
#include "SqliteStatement.h"

namespace {

using Prepare = SqliteStatement::OnPrepareFailure;

// The engine compares names without regard to letter case.
bool SameName(std::string_view a, std::string_view b)
{
    // Compares byte by byte through tolower, so in the default C locale only ASCII letters fold;
    // names of different lengths never match.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const QelTable* OwnTable(std::string_view name)
{
    // Finds the program's own table entry for a name read from the file, in any letter case; every
    // other name gives null.
    const auto found = std::find_if(kQelTables.begin(), kQelTables.end(),
                                    [&](const QelTable& table) { return SameName(name, table.name); });
    return found == kQelTables.end() ? nullptr : &*found;
}

bool IsUpgradeColumn(const QelTable& table, std::string_view column)
{
    // Columns listed in kUpgradeColumns may be missing from files of earlier versions, so they are
    // not required.
    return std::any_of(kUpgradeColumns.begin(), kUpgradeColumns.end(), [&](const QelUpgradeColumn& upgrade) {
        return SameName(upgrade.table, table.name) && SameName(upgrade.column, column);
    });
}

// The columns that every file of ours has in the table, of any version: those
// of its CREATE statement (each item of its list begins with the column's
// name), less the ones that upgrades add.
std::vector<std::string> RequiredColumns(const QelTable& table)
{
    const std::string_view create(table.create);
    const std::size_t open = create.find('(');
    // The list runs from the first '(' to the last ')'. For example, "CREATE TABLE T (ID INTEGER,
    // Name TEXT)" gives the items "ID INTEGER" and " Name TEXT", whose names are ID and Name.
    const std::string_view list = create.substr(open + 1, create.rfind(')') - open - 1);
    std::vector<std::string> columns;
    // The test uses <= so that the item after the last comma is read too. comma is clamped to the
    // list's end, and at then moves one past it, which ends the loop.
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string_view item = list.substr(at, comma - at);
        const std::size_t begin = item.find_first_not_of(' ');
        // Leading spaces are skipped, and the name ends at the next space, or at the item's end
        // when the item holds only a name.
        const std::string_view name = item.substr(begin, item.find(' ', begin) - begin);
        if (!IsUpgradeColumn(table, name))
            columns.emplace_back(name);
        at = comma + 1;
    }
    return columns;
}


bool IsEngineObject(std::string_view name)
{
    // Matches the prefix in any letter case, so sqlite_sequence and the engine's automatic indexes
    // are not taken for another program's objects.
    return name.size() >= 7 && SameName(name.substr(0, 7), "sqlite_");
}

WorkingFile::Verdict FailureVerdict(const SqliteStatement& statement)
{
    // Extended codes carry the primary code in their low byte, so a corruption reported through an
    // extended code still gives Damaged.
    const int result = statement.Result() & 0xff;
    return result == SQLITE_CORRUPT || result == SQLITE_NOTADB ? WorkingFile::Verdict::Damaged
                                                               : WorkingFile::Verdict::Unreadable;
}

bool HasTrigger(sqlite3* db, const std::string& name)
{
    // sqlite_temp_master lists only the connection's temporary objects, so a trigger of this name
    // stored in the file itself is not found; a statement that cannot be prepared gives false.
    SqliteStatement statement(db, "SELECT 1 FROM sqlite_temp_master WHERE type = 'trigger' AND name = ? COLLATE NOCASE",
                              Prepare::Silent);
    return statement.BindUtf8(name).NextRow();
}

// Another program's table may bear one of our names: the file is ours only
// when each of our tables it holds has our columns.
WorkingFile::Verdict OwnColumnsVerdict(sqlite3* db, const std::vector<const QelTable*>& tables)
{
    for (const QelTable* table : tables) {
        SqliteStatement info(db, std::string("PRAGMA table_info(\"") + table->name + "\")", Prepare::Silent);
        std::vector<std::string> columns;
        while (info.NextRow())
            columns.push_back(info.ColumnUtf8(1));
        // A failure partway through decides the verdict by the failure, not by the columns read so
        // far.
        if (!info.Done())
            return FailureVerdict(info);
        for (const std::string& required : RequiredColumns(*table)) {
            const bool there = std::any_of(columns.begin(), columns.end(),
                                           [&](const std::string& column) { return SameName(column, required); });
            if (!there)
                return WorkingFile::Verdict::Foreign;
        }
    }
    return WorkingFile::Verdict::Usable;
}

} // namespace

WorkingFile::Verdict WorkingFile::Check(CaQelDatabase& database)
{
    sqlite3* db = database.GetHandle();
    if (db == nullptr)
        return Verdict::Unreadable;

    // Stays true only when every object is the engine's own, which is how a new, empty file looks.
    bool empty = true;
    std::vector<const QelTable*> own;
    SqliteStatement schema(db, "SELECT type, name FROM sqlite_master", Prepare::Silent);
    while (schema.NextRow()) {
        const std::string name = schema.ColumnUtf8(1);
        if (IsEngineObject(name))
            continue;
        empty = false;
        // Only objects of type table count, so an index, view or trigger that bears one of the
        // program's names does not make the file the program's.
        if (const QelTable* table = OwnTable(name); table && schema.ColumnUtf8(0) == "table")
            own.push_back(table);
    }
    if (!schema.Done())
        return FailureVerdict(schema);
    // An empty file is usable, since the load sets it up.
    if (empty)
        return Verdict::Usable;
    // A file holding none of the program's tables is refused rather than written into.
    return own.empty() ? Verdict::Foreign : OwnColumnsVerdict(db, own);
}

bool WorkingFile::IsReadOnly(CaQelDatabase& database)
{
    sqlite3* db = database.GetHandle();
    // The engine answers 1 for a read-only database, 0 for a writable one and -1 when there is no
    // database named main; only 1 counts here.
    return db != nullptr && sqlite3_db_readonly(db, "main") == 1;
}

WorkingFile::Verdict WorkingFile::CheckEveryPage(CaQelDatabase& database)
{
    // With a limit of 1, the check stops at its first problem and answers with a single row, "ok"
    // when it found none. A null handle leaves the statement unprepared, so Done is false and the
    // verdict is Unreadable.
    SqliteStatement check(database.GetHandle(), "PRAGMA quick_check(1)", Prepare::Silent);
    std::string answer;
    while (check.NextRow())
        answer = check.ColumnUtf8(0);
    if (!check.Done())
        return FailureVerdict(check);
    if (answer != "ok")
        return Verdict::Damaged;
    return Check(database);
}

bool WorkingFile::HoldsEveryTable(CaQelDatabase& database)
{
    // Both this and WatchChanges read a 0 from TableExists as the table being present; a single
    // missing table makes the result false.
    return std::all_of(kQelTables.begin(), kQelTables.end(),
                       [&](const QelTable& table) { return database.TableExists(table.name) == 0; });
}

bool WorkingFile::WatchChanges(CaQelDatabase& database)
{
    bool watched = true;
    for (const char* table : {kGroupsTable, kPersonsTable, kTestsTable}) {
        // Missing tables are skipped, and so are tables whose insert trigger already exists on
        // this connection, so a second call installs nothing twice.
        if (database.TableExists(table) != 0 || HasTrigger(database.GetHandle(), std::string(table) + "_counter_trigger_insert"))
            continue;
        // InstallChangeCounter is called before the && test, so a failure on one table does not
        // skip the next; the result is false when any install failed.
        watched = database.InstallChangeCounter(table) == 0 && watched;
    }
    return watched;
}
