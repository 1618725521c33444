#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// IDs come back (the next is the largest plus one) and Created does not
// always name one record (a merged test takes its oldest single's, the
// default protocols share one, another program's rows may have none), so a
// copy of the program that has not reloaded cannot take the row under a
// record's ID for that record. Every write on a record this copy read first
// asks what the file holds under the ID now, told by the one rule below, and
// acts only on the record its user saw.

// What the file holds under the ID of a record as this copy read it.
enum class RecordRow {
    // No row has the ID: another copy removed the record.
    Missing,
    // The row is another record's: a newer one took the ID.
    Replaced,
    // The very record, under the owner this copy holds it under.
    Held,
    // The very record, which another copy has given to another owner (a
    // person moved to another group, a test assigned to another person).
    Moved,
};

// The record is still in the file, wherever it is now.
inline bool StillStored(RecordRow row)
{
    return row == RecordRow::Held || row == RecordRow::Moved;
}

// The same, for a row that may not have been read: nothing then.
inline std::optional<bool> StillStored(const std::optional<RecordRow>& row)
{
    return row ? std::optional(StillStored(*row)) : std::nullopt;
}

// What the row under a record's ID says, against the record as read.
struct RowFacts {
    // Created as the loads read it (NULL as 0).
    double created = 0;
    // Whether every value the record holds is the row's, its owner apart;
    // nothing when the row could not be read. Asked only where Created says
    // nothing: it reads the whole row.
    std::function<std::optional<bool>()> sameValues;
    // The sign by which a kind of record is told apart where Created is
    // shared: the protocol a test was run or merged with, the bouts of a
    // protocol whose Created another protocol has too.
    bool sameKind = true;
    // The owner the row names (a test's person, a person's group); none for
    // records without one.
    std::optional<std::int32_t> owner;
};

// The rule: the row is the record's when it has the record's Created and
// kind, and, where Created says nothing (0: a row of another program, or a
// copy of one), every value the record holds as well. Another copy may have
// changed the record's other values since, or moved it; the owner then tells
// held from moved. No row facts: no row under the ID. Nothing when the row's
// values were needed and could not be read.
inline std::optional<RecordRow> JudgeRow(const std::optional<RowFacts>& row, double created,
                                         std::optional<std::int32_t> owner)
{
    if (!row)
        return RecordRow::Missing;
    if (row->created != created || !row->sameKind)
        return RecordRow::Replaced;
    if (created == 0) {
        const std::optional<bool> same = row->sameValues();
        if (!same)
            return std::nullopt;
        if (!*same)
            return RecordRow::Replaced;
    }
    return row->owner == owner ? RecordRow::Held : RecordRow::Moved;
}
