#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PulseLog.h"
#include "QelTableAccess.h"
#include "SqliteStatement.h"

// An edit writes only what its user changed: a copy of the program that has
// not reloaded yet holds the other columns as they were at its last load,
// and writing them would undo what another copy has committed since.

// A column that an edit of a T may change: whether the edited record differs
// there from the record as it was before the edit, and how its value is bound.
template <typename T>
struct EditableColumn {
    const char* name;
    std::function<bool(const T& edited, const T& before)> differs;
    std::function<void(SqliteStatement&, const T& edited)> bind;
};

namespace edited_columns {

inline void Bind(SqliteStatement& statement, const std::string& text)
{
    statement.BindText(text);
}
inline void Bind(SqliteStatement& statement, std::int32_t value)
{
    statement.BindInt(value);
}
inline void Bind(SqliteStatement& statement, double value)
{
    statement.BindDouble(value);
}
inline void Bind(SqliteStatement& statement, bool value)
{
    statement.BindInt(value ? 1 : 0);
}
inline void Bind(SqliteStatement& statement, const std::vector<std::int32_t>& log)
{
    statement.BindBlob(EncodeLog(log));
}

} // namespace edited_columns

// The column of the field that get reads, stored as the inserts store it.
template <typename T, typename Value>
EditableColumn<T> FieldColumn(const char* name, Value (T::*get)() const)
{
    return {name, [get](const T& edited, const T& before) { return (edited.*get)() != (before.*get)(); },
            [get](SqliteStatement& statement, const T& edited) { edited_columns::Bind(statement, (edited.*get)()); }};
}

template <typename T>
bool AnyColumnDiffers(const std::vector<EditableColumn<T>>& columns, const T& edited, const T& before)
{
    for (const EditableColumn<T>& column : columns) {
        if (column.differs(edited, before))
            return true;
    }
    return false;
}

// Whether the row of the record's ID ("SELECT * ... WHERE ID = ?") holds the
// record's values in the columns: read fills stored, a blank record, from
// the row. Nothing when the row could not be read.
template <typename T, typename Read>
std::optional<bool> RowHoldsColumns(CaQelDatabase& database, std::string_view selectAllByID,
                                    const std::vector<EditableColumn<T>>& columns, const T& record, T stored,
                                    const Read& read)
{
    bool held = false;
    const std::optional<bool> found = ReadFirstRow(
        database, selectAllByID, [&](SqliteStatement& statement) { statement.BindInt(record.GetID()); },
        [&](const SqliteStatement& row) {
            read(row, stored);
            held = !AnyColumnDiffers(columns, stored, record);
        });
    if (!found)
        return std::nullopt;
    return held;
}

// Writes the edited values of the columns that differ into the row of the
// ID ("UPDATE table SET a = ?, b = ? WHERE ID = ?"); true, with nothing
// written, when none differs.
template <typename T>
bool UpdateEditedColumns(CaQelDatabase& database, const char* table, const std::vector<EditableColumn<T>>& columns,
                         const T& edited, const T& before, std::int32_t id)
{
    std::vector<const EditableColumn<T>*> changed;
    std::string sql = std::string("UPDATE ") + table + " SET ";
    for (const EditableColumn<T>& column : columns) {
        if (!column.differs(edited, before))
            continue;
        sql += std::string(changed.empty() ? "" : ", ") + column.name + " = ?";
        changed.push_back(&column);
    }
    if (changed.empty())
        return true;
    sql += " WHERE ID = ?";
    return Write(database, sql, [&](SqliteStatement& statement) {
        for (const EditableColumn<T>* column : changed)
            column->bind(statement, edited);
        statement.BindInt(id);
    });
}
