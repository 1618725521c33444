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
    const char* marker;
    std::vector<const char*> columns;
    std::vector<Owner> owners;
};

const Table kGroups{"Groups", "Name", {"ContactPhone", "ContactEmail", "AdditionalInfo"}, {}};
const Table kPersons{
    "Persons", "LastName", {"Phone", "Town", "EMail", "AdditionalInfo"}, {{"GroupID", "Groups", false}}};
const Table kProtocols{"KorvelQVXProtocol", "Name", {"Creator", "Information"}, {}};
const Table kTests{"KorvelQVXTests",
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

class Check {
public:
    Check(const std::filesystem::path& file, const std::vector<CopyJournal>& journals) : journals_(journals)
    {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db_);
            throw std::runtime_error("cannot open " + file.string());
        }
        for (const CopyJournal& journal : journals) {
            for (const StoredRecord& row : journal.doubled)
                doubled_.emplace(row.marker, row.id);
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
        CheckRowsWereCommitted();
        for (const auto& [marker, stored] : stored_)
            CheckRecord(marker, stored);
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
        // An edit of a second row of a record, which the check of the
        // doubling names, is not one of the record.
        for (const ColumnWrite& write : journal.writes) {
            if (doubled_.count({write.marker, write.id}) == 0)
                writes_[write.marker][write.column].push_back(write);
        }
        for (const Removal& removal : journal.removals)
            removals_[removal.marker].push_back(removal);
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

    static std::string Name(const Table& table, const Row& row)
    {
        return std::string(table.name) + " row " + std::to_string(row.id) + " " + Quoted(row.marker);
    }

    void CheckRowsWereCommitted()
    {
        int unmarked = 0;
        for (const Table* table : kTables) {
            for (const auto& [id, row] : rows_[table->name]) {
                if (table == &kTests && row.marker.empty())
                    ++unmarked;
                else if (stored_.count(row.marker) == 0 || &TableOf(row.marker) != table)
                    findings_.push_back(Name(*table, row) + " was stored, but no copy committed it");
            }
        }
        if (unmarked > static_cast<int>(unmarked_.size()))
            findings_.push_back(std::to_string(unmarked) + " tests have no marker, but only " +
                                std::to_string(unmarked_.size()) + " merged tests could not be marked");
    }

    std::vector<const Row*> RowsOf(const std::string& marker)
    {
        std::vector<const Row*> rows;
        for (const auto& [id, row] : rows_[TableOf(marker).name]) {
            if (row.marker == marker && doubled_.count({marker, id}) == 0)
                rows.push_back(&row);
        }
        return rows;
    }

    // Whether a copy removed the record, not just a second row of it.
    bool Removed(const std::string& marker) const
    {
        const auto removals = removals_.find(marker);
        return removals != removals_.end() &&
               std::any_of(removals->second.begin(), removals->second.end(),
                           [&](const Removal& removal) { return doubled_.count({marker, removal.id}) == 0; });
    }

    bool Told(const std::string& marker) const
    {
        return std::any_of(told_.begin(), told_.end(), [&](const std::string& text) {
            return text.find(marker + "'") != std::string::npos && text.find("again") != std::string::npos;
        });
    }

    // The last committed writes of the column before the given order (more
    // than one when writes share that order).
    std::vector<const ColumnWrite*> LastWrites(const std::string& marker, const std::string& column,
                                               std::int64_t before = INT64_MAX) const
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
            if (!last.empty() && write.order > last.front()->order)
                last.clear();
            last.push_back(&write);
        }
        return last;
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
    // the row of the person it belonged to then (a person stored again has
    // more than one).
    std::optional<std::int64_t> GoneAt(const std::string& test) const
    {
        std::optional<std::int64_t> gone;
        const auto earliest = [&](std::int64_t order) {
            if (order >= 0 && (!gone || order < *gone))
                gone = order;
        };
        if (const auto own = removals_.find(test); own != removals_.end()) {
            for (const Removal& removal : own->second)
                earliest(removal.order);
        }
        for (const auto& [marker, removals] : removals_) {
            if (&TableOf(marker) != &kPersons)
                continue;
            for (const Removal& removal : removals) {
                for (const ColumnWrite* owner :
                     LastWrites(test, "PersonID", std::max<std::int64_t>(removal.order, 0))) {
                    if (owner->value == marker && owner->row == removal.id)
                        earliest(removal.order);
                }
            }
        }
        return gone;
    }

    void CheckRecord(const std::string& marker, const StoredRecord& stored)
    {
        const Table& table = TableOf(marker);
        const std::vector<const Row*> rows = RowsOf(marker);
        if (unmarked_.count(marker) > 0)
            return;
        if (rows.empty()) {
            if (Removed(marker) || (&table == &kTests && GoneAt(marker)))
                return;
            std::string finding = std::string(table.name) + " " + Quoted(marker) + " was committed (ID " +
                                  std::to_string(stored.id) + ") and removed by no copy, but it is gone";
            if (&table == &kTests && !Meant(marker, "PersonID").empty())
                finding += " (the last committed write of its person meant " +
                           Quoted(*Meant(marker, "PersonID").begin()) + ", whom no copy removed)";
            findings_.push_back(finding);
            return;
        }
        const auto asStored = [&](const Row* row) { return row->id == stored.id && row->created == stored.created; };
        if (Removed(marker) && std::any_of(rows.begin(), rows.end(), asStored))
            findings_.push_back(std::string(table.name) + " " + Quoted(marker) +
                                " was removed, but its row is there as it was stored (ID " + std::to_string(stored.id) +
                                ")");
        const bool storedAgain = rows.size() > 1 || !asStored(rows.front());
        if (storedAgain && &table == &kTests) {
            findings_.push_back(std::string(table.name) + " " + Quoted(marker) + " was stored as ID " +
                                std::to_string(stored.id) + ", but the file has it " + std::to_string(rows.size()) +
                                " time(s), first as ID " + std::to_string(rows.front()->id));
        }
        if (storedAgain && !Told(marker)) {
            findings_.push_back(std::string(table.name) + " " + Quoted(marker) +
                                " was stored again without a message saying so (stored as ID " +
                                std::to_string(stored.id) + ", now ID " + std::to_string(rows.back()->id) + ")");
        }
        // A record stored again is written whole as the copy that stored it
        // held it; its owners and columns are that copy's.
        if (storedAgain && &table != &kTests)
            return;
        std::vector<std::string> columns(table.columns.begin(), table.columns.end());
        for (const Owner& owner : table.owners)
            columns.emplace_back(owner.column);
        for (const Row* row : rows) {
            for (const std::string& column : columns) {
                const std::set<std::string> meant = Meant(marker, column);
                const std::string& value = row->values.at(column);
                if (meant.empty() || meant.count(value) > 0)
                    continue;
                findings_.push_back(Name(table, *row) + ": " + column + " is " + Quoted(value) +
                                    ", but the last committed write of it meant " + Quoted(*meant.begin()));
            }
        }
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

    // A merged test holds the rides of its tests under the person the user
    // merged them for; a test that another copy had given to someone else
    // before the merge committed is that person's.
    void CheckMergedOwners()
    {
        ForEachCopy([&](const std::string& who, const CopyJournal& journal) {
            for (const Merge& merge : journal.merges) {
                const std::set<std::string> person = Meant(merge.marker, "PersonID", merge.order + 1);
                for (const std::string& single : merge.singles) {
                    for (const ColumnWrite* owner : LastWrites(single, "PersonID", merge.order)) {
                        if (!person.empty() && person.count(owner->value) == 0)
                            findings_.push_back(who + " merged " + Quoted(single) + " into " + Quoted(merge.marker) +
                                                " under " + Quoted(*person.begin()) + ", but another copy had given " +
                                                Quoted(single) + " to " + Quoted(owner->value) +
                                                " before the merge committed");
                    }
                }
            }
        });
    }

    // A removal takes a record only from the owner the removing copy showed
    // it under: a person from the group being removed, a test from its
    // person.
    void CheckRemovalsHeld()
    {
        ForEachCopy([&](const std::string& who, const CopyJournal& journal) {
            for (const Removal& removal : journal.removals) {
                const bool person = &TableOf(removal.marker) == &kPersons;
                if (removal.order < 0 || removal.owner.empty())
                    continue;
                for (const ColumnWrite* owner :
                     LastWrites(removal.marker, person ? "GroupID" : "PersonID", removal.order)) {
                    if (owner->value == removal.owner)
                        continue;
                    findings_.push_back(
                        person ? who + " removed the group " + Quoted(removal.owner) + " with the person " +
                                     Quoted(removal.marker) + ", whom another copy had moved to the group " +
                                     Quoted(owner->value) + " before"
                               : who + " deleted the test " + Quoted(removal.marker) + " as a test of " +
                                     Quoted(removal.owner) + ", but another copy had given it to " +
                                     Quoted(owner->value) + " before");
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
                        findings_.push_back(who + " removed the person " + Quoted(removal.marker) +
                                            " with the test " + Quoted(test) +
                                            ", which it had not shown under him: another copy had " +
                                            (owner->order == stored->second.order ? "stored it for" : "given it to") +
                                            " him after its last reload");
                    }
                }
            }
        });
    }

    // When a record went from the file: its own removal, or for a test that
    // of its person; nothing while it is there.
    std::optional<std::int64_t> EndOf(const std::string& marker) const
    {
        if (&TableOf(marker) == &kTests)
            return GoneAt(marker);
        std::optional<std::int64_t> end;
        if (const auto removals = removals_.find(marker); removals != removals_.end()) {
            for (const Removal& removal : removals->second) {
                if (removal.order >= 0 && removal.id == stored_.at(marker).id && (!end || removal.order < *end))
                    end = removal.order;
            }
        }
        return end;
    }

    // The record whose row had the ID at that order, as the copies stored
    // and removed them; empty when none of theirs had it (a row stored again
    // under a new ID is not followed).
    std::string HolderOf(const Table& table, std::int32_t id, std::int64_t order)
    {
        if (holders_.empty()) {
            for (const auto& [marker, stored] : stored_) {
                if (stored.order >= 0)
                    holders_[{TableOf(marker).name, stored.id}].push_back({stored.order, EndOf(marker), marker});
            }
        }
        const Holder* holder = nullptr;
        for (const Holder& candidate : holders_[{table.name, id}]) {
            if (candidate.from <= order && (holder == nullptr || candidate.from > holder->from))
                holder = &candidate;
        }
        return holder != nullptr && (!holder->to || order <= *holder->to) ? holder->marker : "";
    }

    // A delete or edit lands on the record the copy meant, never on another
    // one that took its ID (and its Created) after it was gone.
    void CheckLandings()
    {
        ForEachCopy([&](const std::string& who, const CopyJournal& journal) {
            // The other record in words: for a test, whose it was.
            const auto other = [&](const std::string& marker, std::int32_t id, std::int64_t order) {
                const std::string holder = order < 0 ? "" : HolderOf(TableOf(marker), id, order);
                if (holder == marker || holder.empty())
                    return std::string();
                const std::set<std::string> person = Meant(holder, "PersonID", order);
                return Quoted(holder) + (person.empty() ? "" : " (a test of " + Quoted(*person.begin()) + ")");
            };
            for (const Removal& removal : journal.removals) {
                if (const std::string holder = other(removal.marker, removal.id, removal.order); !holder.empty())
                    findings_.push_back(who + " deleted " + Quoted(removal.marker) + " (ID " +
                                        std::to_string(removal.id) + "), but the row it deleted was that of " +
                                        holder + ", which had taken that ID after " + Quoted(removal.marker) +
                                        " was gone");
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

    // A synchronisation finds what the file holds (by name, within the group
    // of that name), however stale the receiving copy's lists are.
    void CheckDoubles()
    {
        ForEachCopy([&](const std::string& who, const CopyJournal& journal) {
            for (const StoredRecord& row : journal.doubled) {
                const Table& table = TableOf(row.marker);
                const std::string kind = &table == &kGroups ? "group" : &table == &kPersons ? "person" : "protocol";
                findings_.push_back(who + "'s synchronisation stored the " + kind + " " + Quoted(row.marker) +
                                    " a second time (as ID " + std::to_string(row.id) +
                                    "), though the file held it when the synchronisation began");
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

    // A record's hold on a row's ID: from the order of its storing to that
    // of its going, if it went.
    struct Holder {
        std::int64_t from;
        std::optional<std::int64_t> to;
        std::string marker;
    };

    const std::vector<CopyJournal>& journals_;
    sqlite3* db_ = nullptr;
    std::map<std::string, StoredRecord> stored_;
    std::map<std::string, std::map<std::string, std::vector<ColumnWrite>>> writes_;
    std::map<std::string, std::vector<Removal>> removals_;
    std::vector<Merge> merges_;
    std::vector<std::string> told_;
    std::set<std::string> unmarked_;
    // Rows that a synchronisation stored a second time, by marker and ID.
    std::set<std::pair<std::string, std::int32_t>> doubled_;
    std::map<std::pair<std::string, std::int32_t>, std::vector<Holder>> holders_;
    std::map<std::string, std::map<std::int32_t, Row>> rows_;
    std::vector<std::string> findings_;
};

} // namespace

std::vector<std::string> CheckSharedFile(const std::filesystem::path& file, const std::vector<CopyJournal>& journals)
{
    Check check(file, journals);
    return check.Run();
}
