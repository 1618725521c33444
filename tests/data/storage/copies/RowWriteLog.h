#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

// The rows of groups, persons, tests, protocols and test settings that one
// connection wrote, each with the file's change counter as the write found
// it. Every running copy raises that counter, under the write lock, for each
// row of groups, persons and tests it writes; the log raises it for the
// protocols and test settings, which the program does not count, so the
// values place one copy's writes among all the others' in the order in
// which they reached the file, each write a value of its own. Kept in a
// temporary table of the connection: a write that is rolled back takes its
// entry with it.
class RowWriteLog {
public:
    struct Write {
        // 'G' groups, 'P' persons, 'T' tests, 'R' protocols, 'S' test
        // settings (by the person's ID)
        char table;
        char operation; // 'I' insert, 'U' update, 'D' delete
        std::int32_t id;
        std::int64_t order;
        // Of a protocol's update, the text columns whose value it changed.
        std::vector<std::string> changed;
        // The record's marker as the row held it (the new row of an insert
        // or update, the old of a delete); empty for test settings.
        std::string marker;
    };

    // The connection must be one whose tables and change counter exist.
    explicit RowWriteLog(sqlite3* db);

    // The writes since the last call, in the order they were made.
    std::vector<Write> Take();

private:
    sqlite3* db_;
};
