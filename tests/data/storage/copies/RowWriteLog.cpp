/*
 * Gives one connection a log of its own row writes: the constructor makes a temporary table and,
 * on each of five tables, a BEFORE trigger for insert, update and delete that adds an entry with
 * the table's letter, the operation's letter, the row's key, the counter_table value the trigger
 * sees, the changed watched columns and the marker. The triggers on the protocol and test settings
 * tables also raise counter_table. Take reads the entries in order and then empties the table, so
 * the constructor must run before the writes to be logged.
 */
#include "RowWriteLog.h"

#include <sqlite3.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "RunSql.h"
#include "SqliteStatement.h"

RowWriteLog::RowWriteLog(sqlite3* db) : db_(db)
{
    // kind is the letter stored in the tbl column, and id is the key column whose value becomes
    // the entry's id.
    struct Table {
        const char* name;
        char kind;
        const char* id;
        // The column that holds the record's marker; none for test settings.
        const char* marker;
        // Raised here for the tables the program's counter leaves out.
        bool count;
        // The columns whose change by an update is noted.
        std::vector<const char*> watched;
    };
    struct Operation {
        const char* name;
        char kind;
        const char* row;
    };
    // Test settings are keyed by PersonID, so their entries carry the person's ID.
    const Table tables[] = {{"Groups", 'G', "ID", "Name", false, {}},
                            {"Persons", 'P', "ID", "LastName", false, {}},
                            {"KorvelQVXTests", 'T', "ID", "Supervisor", false, {}},
                            {"KorvelQVXProtocol", 'R', "ID", "Name", true, {"Creator", "Information"}},
                            {"KorvelQVXTestSettings", 'S', "PersonID", nullptr, true, {}}};
    // row is the trigger row that id and marker are read from; a delete has only OLD, so its entry
    // holds the values of the removed row.
    static constexpr Operation kOperations[] = {{"INSERT", 'I', "NEW"}, {"UPDATE", 'U', "NEW"}, {"DELETE", 'D', "OLD"}};
    // TEMP keeps the table and its triggers within this connection, so another copy's writes add
    // nothing here.
    RunSql(db_, "CREATE TEMP TABLE copy_writes (tbl TEXT, operation TEXT, id INTEGER, n INTEGER, changed TEXT, "
                "marker TEXT)");
    for (const Table& table : tables) {
        for (const Operation& operation : kOperations) {
            // Starts as an empty text; for a protocol update, each watched column whose value
            // differs appends its name and a space. Example: an update that changes only
            // Information stores "Information ", which Take splits on the spaces. IS NOT treats
            // NULL as a value, so a change from NULL to text counts.
            std::string changed = "''";
            // Example: a protocol update reads IFNULL(NEW.Name, ''), and test settings always
            // store ''.
            const std::string marker =
                table.marker != nullptr ? std::string("IFNULL(") + operation.row + "." + table.marker + ", '')" : "''";
            for (const char* column : table.watched) {
                if (operation.kind == 'U')
                    changed += std::string(" || (CASE WHEN OLD.") + column + " IS NOT NEW." + column + " THEN '" +
                               column + " ' ELSE '' END)";
            }
            // Before the row is written, so that no copy's change counter
            // has counted it yet: the engine fires a table's triggers of one
            // kind in no promised order.
            RunSql(db_, std::string("CREATE TEMP TRIGGER copy_writes_") + table.name + "_" + operation.name +
                            " BEFORE " + operation.name + " ON " + table.name +
                            " FOR EACH ROW BEGIN INSERT INTO copy_writes VALUES ('" + table.kind + "', '" +
                            operation.kind + "', " + operation.row + "." + table.id +
                            ", (SELECT n FROM counter_table), " + changed + ", " + marker + "); " +
                            (table.count ? "UPDATE counter_table SET n = n + 1; " : "") + "END");
        }
    }
}

std::vector<RowWriteLog::Write> RowWriteLog::Take()
{
    std::vector<Write> writes;
    // rowid follows insertion, so the entries come back in the order the writes were made.
    SqliteStatement query(db_, "SELECT tbl, operation, id, n, changed, marker FROM copy_writes ORDER BY rowid",
                          SqliteStatement::OnPrepareFailure::Silent);
    while (query.NextRow()) {
        // front() keeps the single letter written for tbl and operation.
        Write write{
            query.ColumnUtf8(0).front(), query.ColumnUtf8(1).front(), query.ColumnInt(2), query.ColumnInt64(3), {},
            query.ColumnUtf8(5)};
        std::istringstream changed(query.ColumnUtf8(4));
        for (std::string column; changed >> column;)
            write.changed.push_back(column);
        writes.push_back(write);
    }
    // Done is false when stepping stopped on an error instead of at the end of the rows.
    if (!query.Done())
        throw std::runtime_error("the copy's own write log cannot be read: " + query.ErrorText());
    // Emptying the table makes the next Take return only the writes made after this one.
    if (!SqliteStatement(db_, "DELETE FROM copy_writes", SqliteStatement::OnPrepareFailure::Silent).Execute())
        throw std::runtime_error("the copy's own write log cannot be emptied");
    return writes;
}
