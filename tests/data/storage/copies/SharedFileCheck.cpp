#include "SharedFileCheck.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "SqliteStatement.h"

namespace {

// A column holding the ID of a row of another table; 0 stands for none
// where zeroIsNone.
struct Owner {
    const char* column;
    const char* table;
    bool zeroIsNone;
};

// A table as the check reads it: the column that holds each record's
// marker, the text columns the copies edit, and the owner columns.
struct Table {
    const char* name;
    // As the copies' journals name the table.
    char kind;
    const char* marker;
    std::vector<const char*> columns;
    std::vector<Owner> owners;
};

const Table kGroups{"Groups", 'G', "Name", {"ContactPhone", "ContactEmail", "AdditionalInfo"}, {}};
const Table kPersons{
    "Persons", 'P', "LastName", {"Phone", "Town", "EMail", "AdditionalInfo"}, {{"GroupID", "Groups", false}}};
const Table kProtocols{"KorvelQVXProtocol", 'R', "Name", {"Creator", "Information"}, {}};
const Table kTests{"KorvelQVXTests",
                   'T',
                   "Supervisor",
                   {"AdditionalInfo"},
                   {{"PersonID", "Persons", false}, {"ProtocolID", "KorvelQVXProtocol", true}}};
const Table* const kTables[] = {&kGroups, &kPersons, &kProtocols, &kTests};

// The table whose records carry markers of this kind.
const Table& TableOf(const std::string& marker)
{
    switch (marker.empty() ? ' ' : marker.front()) {
    case 'G':
        return kGroups;
    case 'P':
        return kPersons;
    case 'R':
        return kProtocols;
    default:
        return kTests;
    }
}

const Table& TableOfKind(char kind)
{
    for (const Table* table : kTables) {
        if (table->kind == kind)
            return *table;
    }
    throw std::runtime_error(std::string("a journal names no table ") + kind);
}

struct Row {
    std::int32_t id = 0;
    double created = 0;
    std::string marker;
    // Text columns as stored; owner columns as the marker of the row they
    // point to.
    std::map<std::string, std::string> values;
    std::map<std::string, std::int32_t> ownerIDs;
};

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// A row's stay under an ID, as the copies' journals tell it: from the
// insert that stored it to the delete that removed it, if any. IDs come
// back, and a record stored again has rows of more than one stay, so every
// write and removal is judged against the stay it met.
struct Life {
    char table = 0;
    std::int32_t id = 0;
    std::int64_t born = -1;
    std::optional<std::int64_t> died;
    // The copy whose command deleted the row, counted from 1.
    int killer = 0;
    std::string marker;
    // Stored by a command as a record of its own (an add, a merge, an
    // import), not stored again for a record another copy had removed.
    bool ownStore = false;
};

// A row change with the copy that made it, counted from 1.
struct Change {
    RowChange row;
    int copy = 0;
};

class Check {
public:
    Check(const std::filesystem::path& file, const std::vector<CopyJournal>& journals) : journals_(journals)
    {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db_);
            throw std::runtime_error("cannot open " + file.string());
        }
        for (std::size_t copy = 0; copy < journals.size(); ++copy)
            Gather(journals[copy], static_cast<int>(copy) + 1);
    }
    ~Check() { sqlite3_close_v2(db_); }
    Check(const Check&) = delete;
    Check& operator=(const Check&) = delete;

    std::vector<std::string> Run()
    {
        CheckIntegrity();
        CheckOrders();
        for (const Table* table : kTables)
            Read(*table);
        for (const Table* table : kTables)
            ResolveOwners(*table);
        FollowRows();
        CheckRowsAgainstHistory();
        for (const Life& life : lives_)
            CheckLife(life);
        CheckMerges();
        CheckMergedOwners();
        CheckRemovalsHeld();
        CheckRemovedPersonsTests();
        CheckLandings();
        CheckDoubles();
        CheckOverwrites();
        CheckSettingsReads();
        CheckBouts();
        CheckTestSettings();
        return findings_;
    }

private:
    void Gather(const CopyJournal& journal, int copy)
    {
        const std::string who = "copy " + std::to_string(copy);
        if (!journal.ended)
            findings_.push_back(who + " did not finish its journal");
        for (const std::string& fault : journal.faults)
            findings_.push_back(who + ": " + fault);
        for (const StoredRecord& record : journal.stored)
            stored_[record.marker] = record;
        for (const auto* lines : {&journal.stored, &journal.doubled, &journal.copied})
            storeLines_.insert(storeLines_.end(), lines->begin(), lines->end());
        for (const ColumnWrite& write : journal.writes)
            writes_[write.marker][write.column].push_back(write);
        for (const Removal& removal : journal.removals)
            removals_[removal.marker].push_back(removal);
        for (const RowChange& row : journal.rows) {
            changes_[{row.table, row.id}].push_back({row, copy});
            copyChanges_[copy].emplace(row.order, row);
        }
        merges_.insert(merges_.end(), journal.merges.begin(), journal.merges.end());
        told_.insert(told_.end(), journal.told.begin(), journal.told.end());
        unmarked_.insert(journal.unmarked.begin(), journal.unmarked.end());
    }

    // Calls check with each copy's name and journal.
    void ForEachCopy(const std::function<void(const std::string& who, const CopyJournal&)>& check) const
    {
        for (std::size_t copy = 0; copy < journals_.size(); ++copy)
            check("copy " + std::to_string(copy + 1), journals_[copy]);
    }

    void CheckIntegrity()
    {
        SqliteStatement check(db_, "PRAGMA integrity_check", SqliteStatement::OnPrepareFailure::Silent);
        std::string verdict;
        while (check.NextRow())
            verdict += check.ColumnUtf8(0);
        if (verdict != "ok")
            findings_.push_back("the integrity check says: " + (verdict.empty() ? check.ErrorText() : verdict));
    }
    void Read(const Table& table)
    {
        std::string sql = std::string("SELECT ID, Created, ") + table.marker;
        for (const char* column : table.columns)
            sql += std::string(", ") + column;
        for (const Owner& owner : table.owners)
            sql += std::string(", ") + owner.column;
        SqliteStatement query(db_, sql + " FROM " + table.name + " ORDER BY ID",
                              SqliteStatement::OnPrepareFailure::Silent);
        std::map<std::int32_t, Row>& rows = rows_[table.name];
        while (query.NextRow()) {
            Row row;
            row.id = query.ColumnInt(0);
            row.created = query.ColumnDouble(1);
            row.marker = query.ColumnText(2);
            int column = 3;
            for (const char* name : table.columns)
                row.values[name] = query.ColumnText(column++);
            for (const Owner& owner : table.owners)
                row.ownerIDs[owner.column] = query.ColumnInt(column++);
            rows.emplace(row.id, row);
        }
        if (!query.Done())
            throw std::runtime_error(std::string("cannot read ") + table.name + ": " + query.ErrorText());
    }

    void ResolveOwners(const Table& table)
    {
        for (auto& [id, row] : rows_[table.name]) {
            for (const Owner& owner : table.owners) {
                const std::int32_t ownerID = row.ownerIDs[owner.column];
                if (owner.zeroIsNone && ownerID == 0) {
                    row.values[owner.column] = "";
                    continue;
                }
                const std::map<std::int32_t, Row>& owners = rows_[owner.table];
                const auto found = owners.find(ownerID);
                if (found == owners.end()) {
                    findings_.push_back(Name(table, row) + " points with " + owner.column + " " +
                                        std::to_string(ownerID) + " to a row of " + owner.table + " that is not there");
                    row.values[owner.column] = "(missing " + std::to_string(ownerID) + ")";
                } else {
                    row.values[owner.column] = found->second.marker;
                }
            }
        }
    }

    // Each write of a row has an order of its own; two records' writes
    // sharing one could not be told apart in time.
    void CheckOrders()
    {
        std::map<std::int64_t, std::string> writers;
        std::set<std::int64_t> shared;
        const auto note = [&](std::int64_t order, const std::string& marker) {
            if (order < 0)
                return;
            const auto [known, added] = writers.emplace(order, marker);
            if (!added && known->second != marker && shared.insert(order).second)
                findings_.push_back("the writes of " + Quoted(known->second) + " and " + Quoted(marker) +
                                    " share the order " + std::to_string(order));
        };
        for (const auto& [marker, columns] : writes_) {
            for (const auto& [column, writes] : columns) {
                for (const ColumnWrite& write : writes)
                    note(write.order, marker);
            }
        }
        for (const auto& [marker, removals] : removals_) {
            for (const Removal& removal : removals)
                note(removal.order, marker);
        }
    }
    static std::string Name(const Table& table, const Row& row)
    {
        return std::string(table.name) + " row " + std::to_string(row.id) + " " + Quoted(row.marker);
    }

    static std::string Name(const Life& life)
    {
        return std::string(TableOfKind(life.table).name) + " " + Quoted(life.marker) + " (ID " +
               std::to_string(life.id) + ")";
    }

    // The stays of every ID from the copies' inserts and deletes, each
    // named by the record whose marker its row held, or for a merged test
    // stored before its marking, by the marker its copy journaled.
    void FollowRows()
    {
        for (auto& [key, changes] : changes_) {
            std::sort(changes.begin(), changes.end(),
                      [](const Change& a, const Change& b) { return a.row.order < b.row.order; });
            std::vector<std::size_t>& stays = livesAt_[key];
            const std::string where = std::string(TableOfKind(key.first).name) + " ID " + std::to_string(key.second);
            for (const Change& change : changes) {
                Life* open = stays.empty() || lives_[stays.back()].died ? nullptr : &lives_[stays.back()];
                if (change.row.operation == 'I') {
                    if (open != nullptr)
                        findings_.push_back("copy " + std::to_string(change.copy) + " stored " +
                                            Quoted(change.row.marker) + " under " + where + ", which " +
                                            Quoted(open->marker) + " held then");
                    stays.push_back(lives_.size());
                    lives_.push_back(
                        {key.first, key.second, change.row.order, std::nullopt, 0, change.row.marker, false});
                } else if (open == nullptr) {
                    findings_.push_back("copy " + std::to_string(change.copy) + " deleted the row of " + where +
                                        ", but no copy had stored one there");
                } else {
                    open->died = change.row.order;
                    open->killer = change.copy;
                }
            }
        }
        for (const StoredRecord& line : storeLines_) {
            Life* life = LifeAt(TableOf(line.marker).kind, line.id, line.order);
            if (life == nullptr || (!life->marker.empty() && life->marker != line.marker)) {
                findings_.push_back(std::string(TableOf(line.marker).name) + " " + Quoted(line.marker) +
                                    " was stored as ID " + std::to_string(line.id) +
                                    ", but no copy inserted such a row then");
                continue;
            }
            life->marker = line.marker;
            life->ownStore = true;
        }
        for (std::size_t i = 0; i < lives_.size(); ++i)
            livesOf_[lives_[i].marker].push_back(i);
    }

    // The stay of the ID that the row had at that order, null for none.
    Life* LifeAt(char table, std::int32_t id, std::int64_t order)
    {
        const auto stays = livesAt_.find({table, id});
        if (stays == livesAt_.end())
            return nullptr;
        Life* found = nullptr;
        for (const std::size_t i : stays->second) {
            if (lives_[i].born <= order)
                found = &lives_[i];
        }
        return found != nullptr && (!found->died || order <= *found->died) ? found : nullptr;
    }

    // The marker the file holds for the stay: none for a merged test whose
    // marking failed.
    std::string FileMarker(const Life& life) const { return unmarked_.count(life.marker) > 0 ? "" : life.marker; }

    // Every row of the file is the last stay of its ID, still there.
    void CheckRowsAgainstHistory()
    {
        for (const Table* table : kTables) {
            for (const auto& [id, row] : rows_[table->name]) {
                const auto stays = livesAt_.find({table->kind, id});
                const Life* last = stays == livesAt_.end() ? nullptr : &lives_[stays->second.back()];
                if (last == nullptr)
                    findings_.push_back(Name(*table, row) + " was stored, but no copy committed it");
                else if (last->died)
                    findings_.push_back(Name(*last) + " was removed by copy " + std::to_string(last->killer) +
                                        ", but its row is there" +
                                        (row.marker == last->marker ? "" : " as " + Quoted(row.marker)));
                else if (FileMarker(*last) != row.marker)
                    findings_.push_back(Name(*table, row) + " is there, but the last row a copy stored under its ID " +
                                        "was " + Quoted(last->marker));
            }
        }
    }

    // A stay went by a removal of its record, or a test's by the removal of
    // the person it belonged to then (his row deleted next by the same copy).
    bool Explained(const Life& life) const { return RemovedItself(life) || RemovedWithPerson(life); }

    bool RemovedItself(const Life& life) const
    {
        const auto removals = removals_.find(life.marker);
        return life.died && removals != removals_.end() &&
               std::any_of(removals->second.begin(), removals->second.end(), [&](const Removal& removal) {
                   return removal.id == life.id && removal.order == *life.died;
               });
    }

    // For a test's stay deleted with the person it belonged to then, the
    // order of the deletion of his row: the next row the same copy changed
    // after the person's tests.
    std::optional<std::int64_t> RemovedWithPerson(const Life& life) const
    {
        if (life.table != kTests.kind || !life.died)
            return std::nullopt;
        const std::map<std::int64_t, RowChange>& changes = copyChanges_.at(life.killer);
        auto next = changes.upper_bound(*life.died);
        while (next != changes.end() && next->second.table == kTests.kind && next->second.operation == 'D')
            ++next;
        if (next == changes.end() || next->second.table != kPersons.kind || next->second.operation != 'D')
            return std::nullopt;
        const std::vector<const ColumnWrite*> person = LifeWrites(life, "PersonID", *life.died);
        if (std::none_of(person.begin(), person.end(), [&](const ColumnWrite* w) { return w->row == next->second.id; }))
            return std::nullopt;
        return next->first;
    }

    // What a stay of a record must show: that it is there unless removed, as
    // the last committed writes of it meant, and why it was stored again.
    void CheckLife(const Life& life)
    {
        if (life.marker.empty()) {
            findings_.push_back(Name(life) + " was stored without a marker, and no merge journaled it");
            return;
        }
        const Table& table = TableOfKind(life.table);
        if (life.died) {
            if (!Explained(life))
                findings_.push_back(Name(life) + " was deleted by copy " + std::to_string(life.killer) +
                                    ", which removed neither it nor the person it belonged to");
            return;
        }
        if (!life.ownStore && &table == &kTests)
            findings_.push_back(Name(life) + " is a second row of a test, but tests are never stored again");
        else if (!life.ownStore && !Told(life.marker))
            findings_.push_back(Name(life) + " was stored again without a message saying so");
        const auto row = rows_[table.name].find(life.id);
        if (row == rows_[table.name].end()) {
            std::string finding = Name(life) + " was committed and removed by no copy, but it is gone";
            const std::vector<const ColumnWrite*> person = LifeWrites(life, "PersonID");
            if (&table == &kTests && !person.empty())
                finding += " (the last committed write of its person meant " + Quoted(person.front()->value) + ", ID " +
                           std::to_string(person.front()->row) + ")";
            findings_.push_back(finding);
            return;
        }
        if (row->second.marker != FileMarker(life))
            return;
        std::vector<std::string> columns(table.columns.begin(), table.columns.end());
        for (const Owner& owner : table.owners)
            columns.emplace_back(owner.column);
        for (const std::string& column : columns) {
            const std::vector<const ColumnWrite*> meant = LifeWrites(life, column);
            const std::string& value = row->second.values.at(column);
            const auto ownerID = row->second.ownerIDs.find(column);
            if (meant.empty() || std::any_of(meant.begin(), meant.end(), [&](const ColumnWrite* write) {
                    return write->value == value && (ownerID == row->second.ownerIDs.end() || write->row == 0 ||
                                                     write->value.empty() || write->row == ownerID->second);
                }))
                continue;
            findings_.push_back(
                Name(table, row->second) + ": " + column + " is " + Quoted(value) +
                (ownerID == row->second.ownerIDs.end() ? "" : " (ID " + std::to_string(ownerID->second) + ")") +
                ", but the last committed write of it meant " + Quoted(meant.front()->value) +
                (ownerID == row->second.ownerIDs.end() ? "" : " (ID " + std::to_string(meant.front()->row) + ")"));
        }
    }

    bool Told(const std::string& marker) const
    {
        return std::any_of(told_.begin(), told_.end(), [&](const std::string& text) {
            return text.find(marker + "'") != std::string::npos && text.find("again") != std::string::npos;
        });
    }

    // The last committed writes of the column before the given order (more
    // than one when writes share that order), of any row of the record.
    std::vector<const ColumnWrite*> LastWrites(const std::string& marker, const std::string& column,
                                               std::int64_t before = INT64_MAX, const Life* life = nullptr) const
    {
        std::vector<const ColumnWrite*> last;
        const auto record = writes_.find(marker);
        if (record == writes_.end())
            return last;
        const auto found = record->second.find(column);
        if (found == record->second.end())
            return last;
        for (const ColumnWrite& write : found->second) {
            if (write.order >= before || (!last.empty() && write.order < last.front()->order))
                continue;
            if (life != nullptr &&
                (write.id != life->id || write.order < life->born || (life->died && write.order > *life->died)))
                continue;
            if (!last.empty() && write.order > last.front()->order)
                last.clear();
            last.push_back(&write);
        }
        return last;
    }

    // Those of the one stay of the record's row.
    std::vector<const ColumnWrite*> LifeWrites(const Life& life, const std::string& column,
                                               std::int64_t before = INT64_MAX) const
    {
        return LastWrites(life.marker, column, before, &life);
    }

    // The values those writes meant.
    std::set<std::string> Meant(const std::string& marker, const std::string& column,
                                std::int64_t before = INT64_MAX) const
    {
        std::set<std::string> values;
        for (const ColumnWrite* write : LastWrites(marker, column, before))
            values.insert(write->value);
        return values;
    }

    // When a test went from the file: its own deletion, or the removal of
    // the person it belonged to then (the deletion of his row, which comes
    // after that of his tests).
    std::optional<std::int64_t> GoneAt(const std::string& test) const
    {
        std::optional<std::int64_t> gone;
        const auto stays = livesOf_.find(test);
        if (stays == livesOf_.end())
            return gone;
        for (const std::size_t i : stays->second) {
            const Life& life = lives_[i];
            if (!life.died)
                continue;
            const std::int64_t order = RemovedItself(life) ? *life.died : RemovedWithPerson(life).value_or(*life.died);
            if (!gone || order < *gone)
                gone = order;
        }
        return gone;
    }

    void CheckMerges()
    {
        for (const Merge& merge : merges_) {
            for (const std::string& single : merge.singles) {
                const std::optional<std::int64_t> gone = GoneAt(single);
                if (gone && *gone < merge.order)
                    findings_.push_back("the merged test " + Quoted(merge.marker) + " was stored from " +
                                        Quoted(single) + ", which another copy had removed before");
            }
        }
    }

    // A merged test holds the rides of its tests under the person (the very
    // row) the user merged them for; a test that another copy had given to
    // someone else before the merge committed is that person's.
    void CheckMergedOwners()
    {
        ForEachCopy([&](const std::string& who, const CopyJournal& journal) {
            for (const Merge& merge : journal.merges) {
                const std::vector<const ColumnWrite*> person = LastWrites(merge.marker, "PersonID", merge.order + 1);
                if (person.empty())
                    continue;
                for (const std::string& single : merge.singles) {
                    for (const ColumnWrite* owner : LastWrites(single, "PersonID", merge.order)) {
                        if (owner->value == person.front()->value && owner->row == person.front()->row)
                            continue;
                        findings_.push_back(who + " merged " + Quoted(single) + " into " + Quoted(merge.marker) +
                                            " under " + Quoted(person.front()->value) + " (ID " +
                                            std::to_string(person.front()->row) + "), but another copy had given " +
                                            Quoted(single) + " to " + Quoted(owner->value) + " (ID " +
                                            std::to_string(owner->row) + ") before the merge committed");
                    }
                }
            }
        });
    }

    // A removal takes a record only from the owner (the very row) the
    // removing copy showed it under: a person from the group being removed,
    // a test from its person; judged on the row the removal deleted.
    void CheckRemovalsHeld()
    {
        ForEachCopy([&](const std::string& who, const CopyJournal& journal) {
            for (const Removal& removal : journal.removals) {
                const bool person = &TableOf(removal.marker) == &kPersons;
                if (removal.order < 0 || removal.owner.empty())
                    continue;
                const Life* life = LifeAt(TableOf(removal.marker).kind, removal.id, removal.order);
                if (life == nullptr || life->marker != removal.marker)
                    continue;
                for (const ColumnWrite* owner : LifeWrites(*life, person ? "GroupID" : "PersonID", removal.order)) {
                    if (owner->value == removal.owner && owner->row == removal.ownerRow)
                        continue;
                    const std::string shown = Quoted(removal.owner) + " (ID " + std::to_string(removal.ownerRow) + ")";
                    const std::string now = Quoted(owner->value) + " (ID " + std::to_string(owner->row) + ")";
                    findings_.push_back(person
                                            ? who + " removed the group " + shown + " with the person " +
                                                  Quoted(removal.marker) + " (ID " + std::to_string(removal.id) +
                                                  "), whom another copy had moved to the group " + now + " before"
                                            : who + " deleted the test " + Quoted(removal.marker) + " as a test of " +
                                                  shown + ", but another copy had given it to " + now + " before");
                }
            }
        });
    }

    // A person's removal takes only the tests the removing copy showed under
    // him: a test another copy gave him, or stored for him, since is not
    // removed unseen.
    void CheckRemovedPersonsTests()
    {
        ForEachCopy([&](const std::string& who, const CopyJournal& journal) {
            for (const Removal& removal : journal.removals) {
                if (removal.order < 0 || &TableOf(removal.marker) != &kPersons)
                    continue;
                const std::set<std::string> shown(removal.shown.begin(), removal.shown.end());
                for (const auto& [test, columns] : writes_) {
                    const auto stored = stored_.find(test);
                    if (&TableOf(test) != &kTests || stored == stored_.end() || unmarked_.count(test) > 0 ||
                        shown.count(test) > 0 || shown.count("#" + std::to_string(stored->second.id)) > 0)
                        continue;
                    const std::optional<std::int64_t> gone = GoneAt(test);
                    if (gone && *gone < removal.order)
                        continue;
                    for (const ColumnWrite* owner : LastWrites(test, "PersonID", removal.order)) {
                        if (owner->value != removal.marker || owner->row != removal.id)
                            continue;
                        findings_.push_back(who + " removed the person " + Quoted(removal.marker) + " with the test " +
                                            Quoted(test) + ", which it had not shown under him: another copy had " +
                                            (owner->order == stored->second.order ? "stored it for" : "given it to") +
                                            " him after its last reload");
                    }
                }
            }
        });
    }

    // A test merged again from the very singles, for the same person and
    // under the same protocol, is to the program the test merged before: it
    // takes the same ID and Created and holds the same ride, and only the
    // run's marker tells the two apart.
    bool MergedAlike(const std::string& a, const std::string& b) const
    {
        const auto find = [&](const std::string& marker) {
            const auto merge = std::find_if(merges_.begin(), merges_.end(),
                                            [&](const Merge& m) { return m.marker == marker; });
            return merge == merges_.end() ? nullptr : &*merge;
        };
        const Merge* first = find(a);
        const Merge* second = find(b);
        if (first == nullptr || second == nullptr ||
            std::set<std::string>(first->singles.begin(), first->singles.end()) !=
                std::set<std::string>(second->singles.begin(), second->singles.end()))
            return false;
        for (const char* column : {"PersonID", "ProtocolID"}) {
            const auto made = [&](const Merge& merge) {
                const std::vector<const ColumnWrite*> writes = LastWrites(merge.marker, column, merge.order + 1);
                return writes.empty() ? std::pair<std::string, std::int32_t>()
                                      : std::pair(writes.front()->value, writes.front()->row);
            };
            if (made(*first) != made(*second))
                return false;
        }
        return true;
    }

    // A delete or edit lands on the record the copy meant, never on another
    // one whose row took its ID after it was gone.
    void CheckLandings()
    {
        ForEachCopy([&](const std::string& who, const CopyJournal& journal) {
            // The record whose row it met, in words (for a test, whose it
            // was); empty when it is the one meant.
            const auto other = [&](const std::string& marker, std::int32_t id, std::int64_t order) {
                const Life* life = order < 0 ? nullptr : LifeAt(TableOf(marker).kind, id, order);
                if (life == nullptr || life->marker == marker || MergedAlike(marker, life->marker))
                    return std::string();
                const std::vector<const ColumnWrite*> person = LifeWrites(*life, "PersonID", order);
                return Quoted(life->marker) +
                       (person.empty() ? "" : " (a test of " + Quoted(person.front()->value) + ")");
            };
            for (const Removal& removal : journal.removals) {
                if (const std::string holder = other(removal.marker, removal.id, removal.order); !holder.empty())
                    findings_.push_back(who + " deleted " + Quoted(removal.marker) + " (ID " +
                                        std::to_string(removal.id) + "), but the row it deleted was that of " + holder +
                                        ", which had taken that ID after " + Quoted(removal.marker) + " was gone");
            }
            std::set<std::pair<std::string, std::int64_t>> told;
            for (const ColumnWrite& write : journal.writes) {
                const std::string holder = other(write.marker, write.id, write.order);
                if (!holder.empty() && told.emplace(write.marker, write.order).second)
                    findings_.push_back(who + " wrote its edit of " + Quoted(write.marker) + " (ID " +
                                        std::to_string(write.id) + ") into " + holder +
                                        ", which had taken that ID after " + Quoted(write.marker) + " was gone");
            }
        });
    }

    // A synchronisation finds what its matching rule finds in the file as it
    // is inside its transaction (by name, within the first group of that
    // name), however stale the receiving copy's lists are.
    void CheckDoubles()
    {
        ForEachCopy([&](const std::string& who, const CopyJournal& journal) {
            for (const StoredRecord& row : journal.doubled) {
                const Table& table = TableOf(row.marker);
                const std::string kind = &table == &kGroups ? "group" : &table == &kPersons ? "person" : "protocol";
                findings_.push_back(who + "'s synchronisation stored the " + kind + " " + Quoted(row.marker) +
                                    " a second time (as ID " + std::to_string(row.id) +
                                    "), though its matching rule would have found it in the file");
            }
        });
    }

    // An edit writes only the fields its user changed: a field it wrote as
    // the copy had read it undoes what another copy wrote there since.
    void CheckOverwrites()
    {
        ForEachCopy([&](const std::string& who, const CopyJournal& journal) {
            for (const ColumnWrite& write : journal.overwrites) {
                const std::set<std::string> meant = Meant(write.marker, write.column, write.order);
                findings_.push_back(who + "'s edit of " + Quoted(write.marker) + " (ID " + std::to_string(write.id) +
                                    ") also wrote its " + write.column + ", which its user had not changed" +
                                    (meant.empty() ? std::string()
                                                   : ", over " + Quoted(*meant.begin()) +
                                                         " that the last committed write of it meant"));
            }
        });
    }

    // Settings whose read failed are not written: the start dialog would
    // take the person's stored settings for none.
    void CheckSettingsReads()
    {
        ForEachCopy([&](const std::string& who, const CopyJournal& journal) {
            for (const SettingsWrite& settings : journal.settings) {
                if (settings.read == "failed" && settings.order >= 0)
                    findings_.push_back(who + " wrote the test settings of " + Quoted(settings.person) +
                                        " from a read of them that failed, as if he had none");
            }
        });
    }

    void CheckBouts()
    {
        std::map<std::int32_t, int> bouts;
        SqliteStatement query(db_, "SELECT TestID, COUNT(*) FROM KorvelQVXBouts GROUP BY TestID",
                              SqliteStatement::OnPrepareFailure::Silent);
        while (query.NextRow())
            bouts[query.ColumnInt(0)] = query.ColumnInt(1);
        const std::map<std::int32_t, Row>& tests = rows_[kTests.name];
        for (const auto& [id, count] : bouts) {
            if (tests.count(id) == 0)
                findings_.push_back(std::to_string(count) + " bout row(s) point to test " + std::to_string(id) +
                                    ", which is not there");
        }
        for (const auto& [id, row] : tests) {
            const auto stored = stored_.find(row.marker);
            if (stored == stored_.end())
                continue;
            const int count = bouts.count(id) > 0 ? bouts.at(id) : 0;
            if (count != stored->second.bouts)
                findings_.push_back(Name(kTests, row) + " has " + std::to_string(count) + " bout row(s), but " +
                                    std::to_string(stored->second.bouts) + " were stored with it");
        }
    }

    void CheckTestSettings()
    {
        SqliteStatement query(db_, "SELECT PersonID FROM KorvelQVXTestSettings",
                              SqliteStatement::OnPrepareFailure::Silent);
        while (query.NextRow()) {
            if (rows_[kPersons.name].count(query.ColumnInt(0)) == 0)
                findings_.push_back("the test settings of person " + std::to_string(query.ColumnInt(0)) +
                                    " remain, but the person is not there");
        }
    }

    const std::vector<CopyJournal>& journals_;
    sqlite3* db_ = nullptr;
    std::map<std::string, StoredRecord> stored_;
    // Every record a command stored as its own: added, merged, imported.
    std::vector<StoredRecord> storeLines_;
    std::map<std::string, std::map<std::string, std::vector<ColumnWrite>>> writes_;
    std::map<std::string, std::vector<Removal>> removals_;
    std::vector<Merge> merges_;
    std::vector<std::string> told_;
    std::set<std::string> unmarked_;
    // The inserts and deletes of each ID, by table and ID.
    std::map<std::pair<char, std::int32_t>, std::vector<Change>> changes_;
    std::vector<Life> lives_;
    std::map<std::pair<char, std::int32_t>, std::vector<std::size_t>> livesAt_;
    std::map<std::string, std::vector<std::size_t>> livesOf_;
    // Each copy's inserts and deletes by their order.
    std::map<int, std::map<std::int64_t, RowChange>> copyChanges_;
    std::map<std::string, std::map<std::int32_t, Row>> rows_;
    std::vector<std::string> findings_;
};

} // namespace

std::vector<std::string> CheckSharedFile(const std::filesystem::path& file, const std::vector<CopyJournal>& journals)
{
    Check check(file, journals);
    return check.Run();
}
