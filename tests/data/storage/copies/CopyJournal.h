#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A record as its copy stored it. Order places a write among the writes of
// every copy: the file's change counter as the write found it (-1 for
// protocols, which the counter does not follow).
struct StoredRecord {
    std::string marker;
    std::int32_t id = 0;
    double created = 0;
    std::int64_t order = -1;
    // The bout rows stored with a test.
    int bouts = 0;
};

// A column of a record that a committed command meant to set: a text as
// written, or for a record's owner (GroupID, PersonID, ProtocolID) the
// marker of the owner meant, empty for none, and the ID of the owner's row
// that the copy held (a record stored again has more than one).
struct ColumnWrite {
    std::string marker;
    std::string column;
    std::int64_t order = -1;
    std::string value;
    std::int32_t row = 0;
};

// A record a command removed, by the ID of the row the copy held; order is
// that of the row's deletion, -1 when the command found nothing to delete
// (another copy had removed it) or for a protocol.
struct Removal {
    std::string marker;
    std::int32_t id = 0;
    std::int64_t order = -1;
};

// A test merged from single tests, with the order of its storing.
struct Merge {
    std::string marker;
    std::int64_t order = -1;
    std::vector<std::string> singles;
};

// What one copy committed, told and saw go wrong, read back from its file.
struct CopyJournal {
    std::vector<StoredRecord> stored;
    std::vector<ColumnWrite> writes;
    std::vector<Removal> removals;
    std::vector<Merge> merges;
    std::vector<std::string> told;
    // Faults the copy saw itself (a failure nobody was told of, an
    // exception out of the manager).
    std::vector<std::string> faults;
    // Merged tests whose marker could not be written after the merge.
    int unmarked = 0;
    int commands = 0;
    int failed = 0;
    bool ended = false;
};

// Appends one line per entry to the copy's file and flushes it, so that a
// copy that dies leaves what it did up to then.
class JournalWriter {
public:
    explicit JournalWriter(const std::filesystem::path& path);

    void Stored(const StoredRecord& record);
    void Wrote(const ColumnWrite& write);
    void Removed(const Removal& removal);
    void Merged(const Merge& merge);
    void Told(const std::string& text);
    void Fault(const std::string& text);
    void Unmarked();
    void Failed(const std::string& command);
    void Ended(int commands);

private:
    void Line(const std::vector<std::string>& fields);

    std::ofstream file_;
};

// Throws std::runtime_error when the file cannot be read or holds a line
// that no writer writes.
CopyJournal ReadJournal(const std::filesystem::path& path);
