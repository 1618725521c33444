#pragma once

#include <cstdint>
#include <vector>

struct sqlite3;

// The rows of groups, persons and tests that one connection wrote, each
// with the file's change counter as the write found it. Every running copy
// raises that counter, under the write lock, for each such row it writes,
// so the values place one copy's writes among all the others' in the order
// in which they reached the file, each write a value of its own. Kept in a temporary table of the
// connection: the file stays as the program leaves it, and a write that is
// rolled back takes its entry with it.
class RowWriteLog {
public:
    struct Write {
        char table;     // 'G' groups, 'P' persons, 'T' tests
        char operation; // 'I' insert, 'U' update, 'D' delete
        std::int32_t id;
        std::int64_t order;
    };

    // The connection must be one whose tables and change counter exist.
    explicit RowWriteLog(sqlite3* db);

    // The writes since the last call, in the order they were made.
    std::vector<Write> Take();

private:
    sqlite3* db_;
};
