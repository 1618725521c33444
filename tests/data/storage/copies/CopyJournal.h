#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A record as its copy stored it. Order places a write among the writes of
// every copy: the file's change counter as the write found it.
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
// that the copy held (a record stored again has more than one). ID is that
// of the row written.
struct ColumnWrite {
    std::string marker;
    std::string column;
    std::int64_t order = -1;
    std::string value;
    std::int32_t row = 0;
    std::int32_t id = 0;
};

// A record a command removed, by the ID of the row the copy held; order is
// that of the row's deletion, -1 when the command found nothing to delete
// (another copy had removed it). Owner is the marker of the record the copy
// showed it under (a test's person, a person's group when his group is
// removed), empty for none, and ownerRow the ID of the owner's row it held;
// shown, what the copy showed under it when it removed it (a person's
// tests).
struct Removal {
    std::string marker;
    std::int32_t id = 0;
    std::int64_t order = -1;
    std::string owner;
    std::int32_t ownerRow = 0;
    std::vector<std::string> shown;
};

// A row of groups, persons, tests or protocols that a command inserted
// ('I') or deleted ('D') and did not roll back, with the marker the row
// held (empty for a merged test not marked yet). Together the copies'
// changes are the whole history of every ID: which record's row held it
// when.
struct RowChange {
    char table = 0;
    char operation = 0;
    std::int32_t id = 0;
    std::int64_t order = -1;
    std::string marker;
};

// A test merged from single tests, with the order of its storing.
struct Merge {
    std::string marker;
    std::int64_t order = -1;
    std::vector<std::string> singles;
};

// The start dialog's keeping of a person's test settings: what its read
// found ("found", "none", or "failed" when the read itself was refused and
// said so) and the order of its write, -1 when nothing was written.
struct SettingsWrite {
    std::string person;
    std::string read;
    std::int64_t order = -1;
};

// What one copy committed, told and saw go wrong, read back from its file.
struct CopyJournal {
    std::vector<StoredRecord> stored;
    // Groups, persons and protocols that a synchronisation stored although
    // its matching rule (by name, within the first group of that name) would
    // have found them in the file as it was when the synchronisation began.
    std::vector<StoredRecord> doubled;
    // Persons that a synchronisation stored a second time where the rule
    // did not find them: in the first group of the sender's group's name,
    // which is not the one that holds them.
    std::vector<StoredRecord> copied;
    std::vector<RowChange> rows;
    std::vector<ColumnWrite> writes;
    // Columns that an edit's write changed although its user had not changed
    // them, with the order of that write.
    std::vector<ColumnWrite> overwrites;
    std::vector<Removal> removals;
    std::vector<Merge> merges;
    std::vector<SettingsWrite> settings;
    std::vector<std::string> told;
    // Faults the copy saw itself (a failure nobody was told of, an
    // exception out of the manager).
    std::vector<std::string> faults;
    // Merged tests whose marker could not be written after the merge.
    std::vector<std::string> unmarked;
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
    void Doubled(const StoredRecord& record);
    void Copied(const StoredRecord& record);
    void Row(const RowChange& change);
    void Wrote(const ColumnWrite& write);
    void Overwrote(const ColumnWrite& write);
    void Removed(const Removal& removal);
    void Merged(const Merge& merge);
    void Settings(const SettingsWrite& settings);
    void Told(const std::string& text);
    void Fault(const std::string& text);
    void Unmarked(const std::string& marker);
    void Failed(const std::string& command);
    void Ended(int commands);

private:
    void Line(const std::vector<std::string>& fields);
    void Record(const char* kind, const StoredRecord& record);

    std::ofstream file_;
};

// Throws std::runtime_error when the file cannot be read or holds a line
// that no writer writes.
CopyJournal ReadJournal(const std::filesystem::path& path);
