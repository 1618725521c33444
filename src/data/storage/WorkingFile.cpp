#include "WorkingFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "CaQelDatabase.h"
#include "QelSchema.h"
#include "SqliteStatement.h"

namespace {

using Prepare = SqliteStatement::OnPrepareFailure;

// The engine compares names without regard to letter case.
bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsOwnTable(std::string_view name)
{
    return std::any_of(kQelTables.begin(), kQelTables.end(),
                       [&](const QelTable& table) { return SameName(name, table.name); });
}

bool IsEngineObject(std::string_view name)
{
    return name.size() >= 7 && SameName(name.substr(0, 7), "sqlite_");
}

WorkingFile::Verdict FailureVerdict(const SqliteStatement& statement)
{
    const int result = statement.Result() & 0xff;
    return result == SQLITE_CORRUPT || result == SQLITE_NOTADB ? WorkingFile::Verdict::Damaged
                                                               : WorkingFile::Verdict::Unreadable;
}

bool HasTrigger(sqlite3* db, const std::string& name)
{
    SqliteStatement statement(db, "SELECT 1 FROM sqlite_temp_master WHERE type = 'trigger' AND name = ? COLLATE NOCASE",
                              Prepare::Silent);
    return statement.BindUtf8(name).NextRow();
}

} // namespace

WorkingFile::Verdict WorkingFile::Check(CaQelDatabase& database)
{
    sqlite3* db = database.GetHandle();
    if (db == nullptr)
        return Verdict::Unreadable;

    SqliteStatement check(db, "PRAGMA quick_check(1)", Prepare::Silent);
    std::string answer;
    while (check.NextRow())
        answer = check.ColumnUtf8(0);
    if (!check.Done())
        return FailureVerdict(check);
    if (answer != "ok")
        return Verdict::Damaged;

    bool empty = true;
    bool own = false;
    SqliteStatement schema(db, "SELECT type, name FROM sqlite_master", Prepare::Silent);
    while (schema.NextRow()) {
        const std::string name = schema.ColumnUtf8(1);
        if (IsEngineObject(name))
            continue;
        empty = false;
        own = own || (schema.ColumnUtf8(0) == "table" && IsOwnTable(name));
    }
    if (!schema.Done())
        return FailureVerdict(schema);
    return empty || own ? Verdict::Usable : Verdict::Foreign;
}

bool WorkingFile::WatchChanges(CaQelDatabase& database)
{
    bool watched = true;
    for (const char* table : {kGroupsTable, kPersonsTable, kTestsTable}) {
        if (database.TableExists(table) != 0 || HasTrigger(database.GetHandle(), std::string(table) + "_counter_trigger_insert"))
            continue;
        watched = database.InstallChangeCounter(table) == 0 && watched;
    }
    return watched;
}
