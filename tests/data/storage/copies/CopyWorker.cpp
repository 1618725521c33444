#include "CopyWorker.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <iostream>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CQelBDataManager.h"
#include "CopyJournal.h"
#include "DatabaseSync.h"
#include "Exception.h"
#include "MessageTimeRecorder.h"
#include "RowWriteLog.h"
#include "RunSql.h"
#include "SqliteStatement.h"
#include "TestMerge.h"
#include "UserNotification.h"

namespace {

// Every protocol and test of the run lasts this long, so that tests and
// protocols fit each other as the browser's menus require.
constexpr std::int32_t kWorkTime = 30;

// The protocols of another program that a synchronisation brings all have
// this Created, as the default protocols share theirs.
constexpr double kSharedCreated = 45000.25;

// What the synchronisation dialog says when its run failed.
constexpr const char* kImportFailed = "Error while importing!";

// A text column that the editors change, with the record's accessors.
template <typename Record>
struct TextColumn {
    const char* name;
    const std::string& (Record::*get)() const;
    void (*set)(Record&, const std::string&);
};

const TextColumn<CQelGroup> kGroupColumns[] = {
    {"ContactPhone", &CQelGroup::GetContactPhone, [](CQelGroup& g, const std::string& v) { g.SetContactPhone(v); }},
    {"ContactEmail", &CQelGroup::GetContactEmail, [](CQelGroup& g, const std::string& v) { g.SetContactEmail(v); }},
    {"AdditionalInfo", &CQelGroup::GetAdditionalInfo,
     [](CQelGroup& g, const std::string& v) { g.SetAdditionalInfo(v); }},
};

const TextColumn<CQelPerson> kPersonColumns[] = {
    {"Phone", &CQelPerson::GetPhone, [](CQelPerson& p, const std::string& v) { p.SetPhone(v); }},
    {"Town", &CQelPerson::GetTown, [](CQelPerson& p, const std::string& v) { p.SetTown(v); }},
    {"EMail", &CQelPerson::GetEMail, [](CQelPerson& p, const std::string& v) { p.SetEMail(v); }},
    {"AdditionalInfo", &CQelPerson::GetAdditionalInfo,
     [](CQelPerson& p, const std::string& v) { p.SetAdditionalInfo(v); }},
};

const TextColumn<CQelTest> kTestColumns[] = {
    {"AdditionalInfo", &CQelTest::GetAdditionalInfo, [](CQelTest& t, const std::string& v) { t.SetAdditionalInfo(v); }},
};

const TextColumn<CQelProtocol> kProtocolColumns[] = {
    {"Creator", &CQelProtocol::GetCreator, [](CQelProtocol& p, const std::string& v) { p.SetCreator(v); }},
    {"Information", &CQelProtocol::GetInformation,
     [](CQelProtocol& p, const std::string& v) { p.SetInformation(v); }},
};

// What the user changes in the start dialog before Continue; n is a number
// new to the run.
using SettingsChange = void (*)(CQelTestSettings&, int n);
const SettingsChange kSettingsChanges[] = {
    [](CQelTestSettings& s, int n) { s.SetSeatHeight(1 + n % 40); },
    [](CQelTestSettings& s, int) { s.SetStartFoot(1 - s.GetStartFoot()); },
    [](CQelTestSettings& s, int n) { s.SetPersonWeight(40.0 + n % 60); },
};

// A connection of its own to a file, closed with the object.
class Connection {
public:
    Connection(const std::filesystem::path& file, int flags)
    {
        if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db_);
            throw std::runtime_error("cannot open " + file.string());
        }
    }
    ~Connection() { sqlite3_close_v2(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* Handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// The file as it is, page for page, into a new file.
void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::filesystem::remove(to);
    const Connection source(from, SQLITE_OPEN_READONLY);
    const Connection target(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* backup = sqlite3_backup_init(target.Handle(), "main", source.Handle(), "main");
    const bool copied = backup != nullptr && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    if (sqlite3_backup_finish(backup) != SQLITE_OK || !copied)
        throw std::runtime_error("cannot copy " + from.string() + ": " + sqlite3_errmsg(target.Handle()));
}

// Where a record's marker is kept, by the kind of row.
struct MarkerColumn {
    char table;
    const char* name;
    const char* column;
};
const MarkerColumn kMarkerColumns[] = {{'G', "Groups", "Name"},
                                       {'P', "Persons", "LastName"},
                                       {'R', "KorvelQVXProtocol", "Name"},
                                       {'T', "KorvelQVXTests", "Supervisor"}};

std::uint64_t Mixed(std::uint64_t seed, int copy)
{
    // SplitMix64: neighbouring seeds give unrelated streams.
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL * static_cast<std::uint64_t>(copy + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

class CopyWorker {
public:
    explicit CopyWorker(const CopyOptions& options)
        : options_(options), journal_(options.journal), random_(Mixed(options.seed, options.copy))
    {
        auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
        CQelDatabase_SQLite& connection = *database;
        if (!database->Open(options.file.string()))
            throw std::runtime_error("cannot open " + options.file.string());
        manager_ = std::make_unique<CQelBDataManager>(std::move(database));
        // The program starts as it always does, waiting for the others'
        // locks; only its commands then wait as little as asked.
        connection.SetBusyRetryLimit(options.busyRetryLimit);
        log_ = std::make_unique<RowWriteLog>(manager_->GetDatabase()->GetHandle());
        messages_ = std::make_unique<MessageTimeRecorder>(*manager_->GetDatabase());
    }

    void Run()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.seconds);
        int done = 0;
        for (; options_.seconds > 0 ? std::chrono::steady_clock::now() < deadline : done < options_.commands; ++done) {
            // The main window's poll comes every five seconds and commands
            // come faster: a few commands work on what was just loaded, the
            // next ones on what has grown stale meanwhile, the longer the
            // later the copy.
            const int cycle = 10 * std::min(options_.copy, 3);
            if (done % cycle < 3)
                Settle("poll", Guarded("poll", &CopyWorker::Poll));
            const Command& command = NextCommand();
            Settle(command.name, Guarded(command.name, command.run));
        }
        journal_.Ended(done);
    }

private:
    enum class Outcome { Done, Failed, Skipped };
    struct Command {
        const char* name;
        int weight;
        Outcome (CopyWorker::*run)();
        // Whether it may store a test, and so take the ID of one just gone.
        bool storesTests;
    };
    static const Command kCommands[];

    int Below(int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(random_)); }
    bool Chance(int percent) { return Below(100) < percent; }

    template <typename T>
    T* Pick(const std::vector<T*>& candidates)
    {
        return candidates.empty() ? nullptr
                                  : candidates[static_cast<std::size_t>(Below(static_cast<int>(candidates.size())))];
    }

    // Mostly the newest (by ID): a record whose ID the next record stored
    // takes once it is gone.
    template <typename T>
    T* PickNewest(const std::vector<T*>& candidates)
    {
        return Chance(30) ? Pick(candidates) : Newest(candidates);
    }

    template <typename T>
    static T* Newest(const std::vector<T*>& candidates)
    {
        const auto newest = std::max_element(candidates.begin(), candidates.end(),
                                             [](const T* a, const T* b) { return a->GetID() < b->GetID(); });
        return newest != candidates.end() ? *newest : nullptr;
    }

    template <typename T>
    static T* Oldest(const std::vector<T*>& candidates)
    {
        const auto oldest = std::min_element(candidates.begin(), candidates.end(),
                                             [](const T* a, const T* b) { return a->GetID() < b->GetID(); });
        return oldest != candidates.end() ? *oldest : nullptr;
    }

    // The command the user goes on with, that often, after this one and
    // after that many others that store no test: meanwhile the other copies
    // may reload, and the newest test keeps its place as the newest as far
    // as this copy goes.
    void GoOnWith(Outcome (CopyWorker::*run)(), int percent, int after = 0);

    template <typename T>
    T* PickOther(std::vector<T*> candidates, const T* other)
    {
        std::erase(candidates, other);
        return Pick(candidates);
    }

    const Command& NextCommand();
    const Command& PickCommand(bool storingTests);

    std::string NewMarker(char kind) { return kind + std::to_string(options_.copy) + "." + std::to_string(++serial_); }
    std::string NewValue() { return NewMarker('v'); }

    Outcome Guarded(const char* name, Outcome (CopyWorker::*run)())
    {
        writes_.clear();
        failedAt_.clear();
        try {
            return (this->*run)();
        } catch (const std::exception& e) {
            journal_.Fault(std::string(name) + " raised: " + e.what());
        }
        return Fail("an exception");
    }

    // What every command leaves: its messages in the journal, and a failure
    // that nobody was told of as a fault.
    void Settle(const char* name, Outcome outcome)
    {
        const std::vector<std::string>& texts = messages_->texts;
        for (std::size_t i = toldSoFar_; i < texts.size(); ++i)
            journal_.Told(texts[i]);
        const bool told = texts.size() > toldSoFar_;
        toldSoFar_ = texts.size();
        // A message box waits for its user; the other copies must not wait
        // for the file meanwhile.
        for (const std::string& text : messages_->shownInTransaction)
            journal_.Fault(std::string(name) + " told while the file was locked: " + text);
        messages_->shownInTransaction.clear();
        // Every row the command inserted or deleted, asked for or not: a
        // record stored again, a person's tests removed with him.
        TakeWrites();
        for (const RowWriteLog::Write& write : writes_) {
            if (write.table != 'S' && (write.operation == 'I' || write.operation == 'D'))
                journal_.Row({write.table, write.operation, write.id, write.order, write.marker});
        }
        writes_.clear();
        if (outcome != Outcome::Failed)
            return;
        const std::string what = std::string(name) + " (" + failedAt_ + ")";
        journal_.Failed(what);
        if (!told)
            journal_.Fault(what + " failed without a word to the user");
    }

    Outcome Fail(const std::string& operation)
    {
        failedAt_ = operation;
        return Outcome::Failed;
    }

    void TakeWrites()
    {
        for (const RowWriteLog::Write& write : log_->Take())
            writes_.push_back(write);
    }

    // The order of the command's last write of the row, -1 for none.
    std::int64_t Order(char table, std::int32_t id, bool deleted = false)
    {
        TakeWrites();
        std::int64_t order = -1;
        for (const RowWriteLog::Write& write : writes_) {
            if (write.table == table && write.id == id && (write.operation == 'D') == deleted)
                order = std::max(order, write.order);
        }
        return order;
    }

    // Notes the columns that a committed command meant to set in the
    // record's row, in the order of its write of that row; returns the
    // order, -1 when the row was not written (a fault) or the record has no
    // marker to follow it by.
    std::int64_t Wrote(char table, std::int32_t id, const std::string& marker, std::vector<ColumnWrite> columns)
    {
        return Wrote(Order(table, id), id, marker, std::move(columns));
    }

    std::int64_t Wrote(std::int64_t order, std::int32_t id, const std::string& marker,
                       std::vector<ColumnWrite> columns)
    {
        if (marker.empty())
            return -1;
        if (order < 0) {
            journal_.Fault("a write of " + marker + " was reported done, but its row was not written");
            return -1;
        }
        for (ColumnWrite& column : columns) {
            column.marker = marker;
            column.order = order;
            column.id = id;
            journal_.Wrote(column);
        }
        return order;
    }

    // One column, now and then more, set to new values; their names.
    template <typename Record, std::size_t N>
    std::vector<std::string> ChangeSome(Record& record, const TextColumn<Record> (&columns)[N])
    {
        const int first = Below(static_cast<int>(N));
        std::vector<std::string> changed;
        for (std::size_t i = 0; i < N; ++i) {
            if (static_cast<int>(i) != first && !Chance(25))
                continue;
            columns[i].set(record, NewValue());
            changed.emplace_back(columns[i].name);
        }
        return changed;
    }

    // The columns an edit wrote: those its user changed, or every one when
    // the record was stored again (under a new ID) with them.
    template <typename Record>
    static std::vector<std::string> Written(const std::vector<std::string>& changed, std::int32_t id,
                                            const Record& record)
    {
        return record.GetID() == id ? changed : std::vector<std::string>{};
    }

    // Every column as the record holds it, or only those named.
    template <typename Record>
    static std::vector<ColumnWrite> Columns(const Record& record, const std::vector<std::string>& only = {})
    {
        std::vector<ColumnWrite> columns = AllColumns(record);
        if (!only.empty())
            std::erase_if(columns, [&](const ColumnWrite& c) {
                return std::find(only.begin(), only.end(), c.column) == only.end();
            });
        return columns;
    }

    static ColumnWrite Column(const char* name, const std::string& value, std::int32_t row = 0)
    {
        return {"", name, -1, value, row, 0};
    }

    template <typename Record, std::size_t N>
    static std::vector<ColumnWrite> TextColumns(const Record& record, const TextColumn<Record> (&columns)[N])
    {
        std::vector<ColumnWrite> texts;
        for (const TextColumn<Record>& column : columns)
            texts.push_back(Column(column.name, (record.*column.get)()));
        return texts;
    }

    static std::vector<ColumnWrite> AllColumns(const CQelGroup& group) { return TextColumns(group, kGroupColumns); }

    static std::vector<ColumnWrite> AllColumns(const CQelProtocol& protocol)
    {
        return TextColumns(protocol, kProtocolColumns);
    }

    static std::vector<ColumnWrite> AllColumns(const CQelPerson& person)
    {
        std::vector<ColumnWrite> columns = TextColumns(person, kPersonColumns);
        const CQelGroup& group = person.RequireGroup();
        columns.push_back(Column("GroupID", group.GetName(), group.GetID()));
        return columns;
    }

    static std::vector<ColumnWrite> AllColumns(const CQelTest& test)
    {
        std::vector<ColumnWrite> columns = TextColumns(test, kTestColumns);
        const CQelPerson& person = test.RequirePerson();
        columns.push_back(Column("PersonID", person.GetLastName(), person.GetID()));
        const CQelProtocol* protocol = test.GetProtocol();
        columns.push_back(protocol != nullptr ? Column("ProtocolID", protocol->GetName(), protocol->GetID())
                                              : Column("ProtocolID", ""));
        return columns;
    }

    std::vector<CQelGroup*> Groups()
    {
        std::vector<CQelGroup*> groups;
        for (CQelGroup& group : manager_->GetGroups())
            groups.push_back(&group);
        return groups;
    }

    std::vector<CQelPerson*> Persons()
    {
        std::vector<CQelPerson*> persons;
        for (CQelGroup& group : manager_->GetGroups()) {
            for (CQelPerson& person : group.GetPersons())
                persons.push_back(&person);
        }
        return persons;
    }

    // A merged test is known by the marker that its copy writes right after
    // the merge; until then no other copy works on it, so that every write
    // of it is noted.
    std::vector<CQelTest*> Tests(CQelPerson& person, bool withoutProtocolOnly = false)
    {
        std::vector<CQelTest*> tests;
        for (CQelTest& test : manager_->GetTests(person)) {
            if (!test.GetSupervisor().empty() && (!withoutProtocolOnly || test.GetProtocol() == nullptr))
                tests.push_back(&test);
        }
        return tests;
    }

    // The person's tests that a merge takes: without protocol, and dated, so
    // that every merge of the same tests has one Created (the merge of
    // undated tests is dated when it is stored).
    std::vector<CQelTest*> Singles(CQelPerson& person)
    {
        std::vector<CQelTest*> tests = Tests(person, true);
        std::erase_if(tests, [](const CQelTest* test) { return test->GetCreated() == 0; });
        return tests;
    }

    std::vector<CQelTest*> Tests()
    {
        std::vector<CQelTest*> tests;
        for (CQelPerson* person : Persons()) {
            for (CQelTest* test : Tests(*person))
                tests.push_back(test);
        }
        return tests;
    }

    // Tests whose ID and Created come back for other tests: a merged test's
    // for the next merge of the same tests, a test's without a creation time
    // for the next such test (a synchronisation brings them).
    std::vector<CQelTest*> WeakTests()
    {
        std::vector<CQelTest*> tests = Tests();
        std::erase_if(tests, [](const CQelTest* test) {
            return test->GetCreated() != 0 && test->GetSupervisor().front() != 'M';
        });
        return tests;
    }

    // The cached test of that marker, null for none.
    CQelTest* CachedTest(const std::string& marker)
    {
        for (CQelTest* test : Tests()) {
            if (test->GetSupervisor() == marker)
                return test;
        }
        return nullptr;
    }

    static std::vector<std::string> Markers(const std::vector<CQelTest*>& tests)
    {
        std::vector<std::string> markers;
        for (const CQelTest* test : tests)
            markers.push_back(test->GetSupervisor());
        return markers;
    }

    // Protocols of kWorkTime with this many bouts; any number for 0.
    std::vector<CQelProtocol*> Protocols(std::size_t bouts = 0)
    {
        std::vector<CQelProtocol*> protocols;
        for (CQelProtocol& protocol : manager_->GetProtocols()) {
            if (bouts == 0 || (protocol.GetBrakeWeights().size() == bouts && protocol.GetWorkTime() == kWorkTime))
                protocols.push_back(&protocol);
        }
        return protocols;
    }

    // A record the command stored, with every column it was stored with, in
    // the order of the write that stored it.
    template <typename Record>
    void JournalStored(std::int64_t order, const Record& record, const std::string& marker, int bouts = 0)
    {
        if (Wrote(order, record.GetID(), marker, Columns(record)) >= 0)
            journal_.Stored({marker, record.GetID(), record.GetCreated(), order, bouts});
    }

    // A record as the command is about to remove it: the owner the copy shows
    // it under and, for a person, every test it shows under him, by its
    // marker, or by its ID while its merging copy has not marked it yet.
    Removal Held(CQelPerson& person, const CQelGroup* group)
    {
        Removal held{person.GetLastName(),
                     person.GetID(),
                     -1,
                     group != nullptr ? group->GetName() : "",
                     group != nullptr ? group->GetID() : 0,
                     {}};
        for (const CQelTest& test : manager_->GetTests(person))
            held.shown.push_back(test.GetSupervisor().empty() ? "#" + std::to_string(test.GetID())
                                                               : test.GetSupervisor());
        return held;
    }

    // Notes a removal the command committed, in the order of the row's deletion.
    void JournalRemoval(char table, Removal removal)
    {
        removal.order = Order(table, removal.id, true);
        journal_.Removed(removal);
    }

    // As the main window's timer does it.
    Outcome Poll()
    {
        CaQelDatabase& database = *manager_->GetDatabase();
        if (database.IsUnchanged())
            return Outcome::Skipped;
        manager_->SetDatabase(database);
        return Outcome::Done;
    }

    Outcome AddGroup()
    {
        CQelGroup group;
        group.SetName(NewMarker('G'));
        CQelGroup* stored = manager_->AddGroup(group);
        if (stored == nullptr)
            return Fail("AddGroup");
        JournalStored(Order('G', stored->GetID()), *stored, stored->GetName());
        return Outcome::Done;
    }

    // The group editor on the tree's selected group.
    Outcome EditGroup()
    {
        CQelGroup* group = Pick(Groups());
        if (group == nullptr)
            return Outcome::Skipped;
        CQelGroup before;
        before.CopyFieldsFrom(*group);
        const std::int32_t id = group->GetID();
        const std::vector<std::string> changed = ChangeSome(*group, kGroupColumns);
        if (!manager_->UpdateGroup(*group, before)) {
            group->CopyFieldsFrom(before);
            return Fail("UpdateGroup");
        }
        Wrote('G', group->GetID(), group->GetName(), Columns(*group, Written(changed, id, *group)));
        return Outcome::Done;
    }

    // As the tree removes a group: its persons first, then the group.
    Outcome RemoveGroup()
    {
        CQelGroup* group = Pick(Groups());
        if (group == nullptr)
            return Outcome::Skipped;
        const std::string marker = group->GetName();
        const std::int32_t groupID = group->GetID();
        std::vector<std::pair<Removal, double>> left;
        for (CQelPerson* person : Persons(*group)) {
            Removal held = Held(*person, group);
            if (manager_->RemovePerson(*person))
                JournalRemoval('P', held);
            else
                left.emplace_back(std::move(held), person->GetCreated());
        }
        // The manager tries again those that are left; one another copy
        // moved out of the group stays where he is.
        const bool removed = manager_->RemoveGroup(*group);
        for (const auto& [person, created] : left) {
            if ((removed || !Shows(*group, person.marker)) && !RowThere(person.id, created))
                JournalRemoval('P', person);
        }
        if (!removed)
            return Fail("RemoveGroup");
        JournalRemoval('G', {marker, groupID, -1, "", 0, {}});
        return Outcome::Done;
    }

    // Whether the file holds the person's row (his ID with his Created). The
    // journal must know, so a read that the others' locks refuse (a tight
    // busy limit) is tried again until it goes through.
    bool RowThere(std::int32_t id, double created)
    {
        SqliteStatement row(manager_->GetDatabase()->GetHandle(), "SELECT Created FROM Persons WHERE ID = ?");
        for (int attempt = 0;; ++attempt) {
            row.Reset();
            row.BindInt(id);
            if (row.NextRow())
                return row.ColumnDouble(0) == created;
            if (row.Done())
                return false;
            const int result = row.Result() & 0xff;
            if ((result != SQLITE_BUSY && result != SQLITE_LOCKED) || attempt == 10000)
                throw std::runtime_error("the persons cannot be read: " + row.ErrorText());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    static std::vector<CQelPerson*> Persons(CQelGroup& group)
    {
        std::vector<CQelPerson*> persons;
        for (CQelPerson& person : group.GetPersons())
            persons.push_back(&person);
        return persons;
    }

    static bool Shows(const CQelGroup& group, const std::string& person)
    {
        return std::any_of(group.GetPersons().begin(), group.GetPersons().end(),
                           [&](const CQelPerson& p) { return p.GetLastName() == person; });
    }

    Outcome AddPerson()
    {
        CQelGroup* group = Pick(Groups());
        if (group == nullptr)
            return Outcome::Skipped;
        CQelPerson person(group);
        person.SetFirstName("F");
        person.SetLastName(NewMarker('P'));
        CQelPerson* stored = manager_->AddPerson(person);
        if (stored == nullptr)
            return Fail("AddPerson");
        JournalStored(Order('P', stored->GetID()), *stored, stored->GetLastName());
        return Outcome::Done;
    }

    // The person editor on the tree's selected person.
    Outcome EditPerson()
    {
        CQelPerson* person = Pick(Persons());
        if (person == nullptr)
            return Outcome::Skipped;
        const CQelPerson before = *person;
        const std::vector<std::string> changed = ChangeSome(*person, kPersonColumns);
        if (!manager_->UpdatePerson(*person, before)) {
            *person = before;
            return Fail("UpdatePerson");
        }
        Wrote('P', person->GetID(), person->GetLastName(), Columns(*person, Written(changed, before.GetID(), *person)));
        return Outcome::Done;
    }

    // A person dragged onto another group in the tree.
    Outcome MovePerson()
    {
        CQelPerson* person = Pick(Persons());
        CQelGroup* target = person != nullptr ? PickOther(Groups(), person->GetGroup()) : nullptr;
        if (target == nullptr)
            return Outcome::Skipped;
        const std::int32_t id = person->GetID();
        if (!manager_->MovePerson(*person, *target))
            return Fail("MovePerson");
        Wrote('P', person->GetID(), person->GetLastName(), Columns(*person, Written({"GroupID"}, id, *person)));
        return Outcome::Done;
    }

    Outcome RemovePerson()
    {
        CQelPerson* person = Pick(Persons());
        if (person == nullptr)
            return Outcome::Skipped;
        const Removal held = Held(*person, nullptr);
        if (!manager_->RemovePerson(*person))
            return Fail("RemovePerson");
        JournalRemoval('P', held);
        return Outcome::Done;
    }

    CQelProtocol NewProtocol()
    {
        CQelProtocol protocol;
        protocol.SetName(NewMarker('R'));
        protocol.SetWorkTime(kWorkTime);
        protocol.SetRestTime(60);
        std::vector<double> weights;
        for (int bout = 0, bouts = 1 + Below(3); bout < bouts; ++bout)
            weights.push_back(5.0 + 0.5 * bout);
        protocol.SetBrakeWeights(weights);
        return protocol;
    }

    Outcome AddProtocol()
    {
        CQelProtocol protocol = NewProtocol();
        CQelProtocol* stored = manager_->AddProtocol(protocol);
        if (stored == nullptr)
            return Fail("AddProtocol");
        JournalStored(Order('R', stored->GetID()), *stored, stored->GetName());
        return Outcome::Done;
    }

    // The protocol editor: it edits a copy of the listed protocol, which the
    // manager puts in place once stored; the user changes a field or two.
    Outcome EditProtocol()
    {
        // The newest, or the oldest, which every copy lists and the lab
        // keeps: two copies then often edit it in turn.
        const std::vector<CQelProtocol*> protocols = Protocols();
        CQelProtocol* original = Chance(50) ? PickNewest(protocols) : Oldest(protocols);
        if (original == nullptr)
            return Outcome::Skipped;
        CQelProtocol edited = *original;
        const std::int32_t id = original->GetID();
        const std::vector<std::string> changed = ChangeSome(edited, kProtocolColumns);
        if (!manager_->UpdateProtocol(*original, edited))
            return Fail("UpdateProtocol");
        const std::int64_t order =
            Wrote('R', original->GetID(), original->GetName(), Columns(*original, Written(changed, id, *original)));
        for (const RowWriteLog::Write& write : writes_) {
            if (write.table != 'R' || write.id != original->GetID() || write.order != order)
                continue;
            for (const std::string& column : write.changed) {
                if (std::find(changed.begin(), changed.end(), column) == changed.end())
                    journal_.Overwrote({original->GetName(), column, order, "", 0, original->GetID()});
            }
        }
        return Outcome::Done;
    }

    // The protocol list deletes only protocols that no test uses.
    Outcome DeleteProtocol()
    {
        std::vector<CQelProtocol*> protocols = Protocols();
        std::erase(protocols, Oldest(protocols));
        CQelProtocol* protocol = PickNewest(protocols);
        if (protocol == nullptr || manager_->CountProtocolTests(*protocol) > 0)
            return Outcome::Skipped;
        const Removal held{protocol->GetName(), protocol->GetID(), -1, "", 0, {}};
        if (!manager_->DeleteProtocol(*protocol))
            return Fail("DeleteProtocol");
        JournalRemoval('R', held);
        GoOnWith(&CopyWorker::Synchronise, 50);
        return Outcome::Done;
    }

    // The start dialog reads the person's test settings into its fields and,
    // on Continue, writes them back with what the user changed there: the
    // row is added when the read found none.
    bool KeepTestSettings(CQelPerson& person)
    {
        CQelTestSettings settings(&person);
        const CQelBDataManager::SettingsRead outcome = manager_->LoadTestSettings(settings);
        // As the start dialog: not run after a read that failed.
        if (outcome == CQelBDataManager::SettingsRead::Failed) {
            journal_.Settings({person.GetLastName(), "failed", -1});
            Fail("LoadTestSettings");
            return false;
        }
        const bool found = outcome == CQelBDataManager::SettingsRead::Read;
        const char* read = found ? "found" : "none";
        kSettingsChanges[Below(static_cast<int>(std::size(kSettingsChanges)))](settings, ++serial_);
        const bool written = found ? manager_->UpdateTestSettings(settings) : manager_->AddTestSettings(settings);
        journal_.Settings({person.GetLastName(), read, written ? Order('S', person.GetID()) : -1});
        if (!written)
            Fail(found ? "UpdateTestSettings" : "AddTestSettings");
        return written;
    }

    // The start dialog opened and left with Continue, the test then not run.
    Outcome StartDialog()
    {
        CQelPerson* person = Pick(Persons());
        if (person == nullptr)
            return Outcome::Skipped;
        return KeepTestSettings(*person) ? Outcome::Done : Outcome::Failed;
    }

    // A test as the test window rides it: one bout per bout of its protocol,
    // one for none.
    CQelTest NewTest(CQelPerson& person, const CQelProtocol* protocol, const std::string& marker)
    {
        CQelTest test(&person);
        test.SetSupervisor(marker);
        test.SetProtocol(protocol);
        test.SetPersonWeight(person.GetWeight());
        test.SetBrakeWeight(5000);
        test.SetTestDuration(kWorkTime);
        test.SetFlyWheelLog({-1, 1000, 2000, 3000 + serial_});
        for (int i = 0; i < Bouts(protocol); ++i) {
            CQelBout bout;
            bout.SetExecuteNumber(i);
            bout.SetBrakeWeight(5.0 + 0.5 * i);
            bout.SetDuration(kWorkTime);
            bout.SetFlyWheelLog({-1, 1000, 2000 + i});
            test.AddBout(bout);
        }
        return test;
    }

    static int Bouts(const CQelProtocol* protocol)
    {
        return protocol != nullptr ? static_cast<int>(protocol->GetBrakeWeights().size()) : 1;
    }

    // The start dialog keeps the person's test settings, the test window
    // rides the protocol's bouts and stores the test. A test without a
    // protocol stands for one of the older generation, as the import
    // brings them; only those can be merged or given a protocol.
    Outcome AddTest()
    {
        CQelPerson* person = Pick(Persons());
        if (person == nullptr)
            return Outcome::Skipped;
        const CQelProtocol* protocol = Chance(50) ? Pick(Protocols()) : nullptr;
        if (!KeepTestSettings(*person))
            return Outcome::Failed;
        CQelTest test = NewTest(*person, protocol, NewMarker('T'));
        CQelTest* stored = manager_->AddTest(test);
        if (stored == nullptr)
            return Fail("AddTest");
        JournalStored(Order('T', stored->GetID()), *stored, stored->GetSupervisor(), Bouts(protocol));
        return Outcome::Done;
    }

    // A test dropped on another person in the tree; a single test (one
    // without protocol) races the merges of its person's tests.
    Outcome AssignTest() { return Assign(Pick(Tests())); }
    Outcome AssignSingleTest() { return Assign(Pick(SingleTests())); }

    std::vector<CQelTest*> SingleTests()
    {
        std::vector<CQelTest*> tests;
        for (CQelPerson* person : Persons()) {
            for (CQelTest* test : Tests(*person, true))
                tests.push_back(test);
        }
        return tests;
    }

    Outcome Assign(CQelTest* test)
    {
        CQelPerson* target = test != nullptr ? PickOther(Persons(), test->GetPerson()) : nullptr;
        if (target == nullptr)
            return Outcome::Skipped;
        return EditTest(*test, [&](CQelTest& edited) {
            edited.SetPerson(target);
            return std::vector<std::string>{"PersonID"};
        });
    }

    // The test's information changed and stored; the merged and undated
    // tests as the copy last listed them, which their IDs may have passed on.
    Outcome EditTestInfo() { return EditInfo(Pick(Tests())); }
    Outcome EditWeakTest() { return EditInfo(PickNewest(WeakTests())); }

    Outcome EditInfo(CQelTest* test)
    {
        if (test == nullptr)
            return Outcome::Skipped;
        return EditTest(*test, [&](CQelTest& edited) { return ChangeSome(edited, kTestColumns); });
    }

    // "Assign to Protocol": a test without protocol gets a one-bout protocol
    // of its duration.
    Outcome ChangeProtocol()
    {
        CQelTest* test = Pick(SingleTests());
        const CQelProtocol* protocol = Pick(Protocols(1));
        if (test == nullptr || protocol == nullptr)
            return Outcome::Skipped;
        return EditTest(*test, [&](CQelTest& edited) {
            edited.SetProtocol(protocol);
            return std::vector<std::string>{"ProtocolID"};
        });
    }

    // A cached test changed in place and written as the browser does it,
    // back as it was when it was not written; edit returns the columns it
    // changed.
    Outcome EditTest(CQelTest& test, const std::function<std::vector<std::string>(CQelTest&)>& edit)
    {
        const CQelTest before = test;
        const std::vector<std::string> changed = edit(test);
        if (!manager_->UpdateTest(test, before)) {
            test = before;
            return Fail("UpdateTest");
        }
        Wrote('T', test.GetID(), test.GetSupervisor(), Columns(test, changed));
        return Outcome::Done;
    }

    // "Merge into Protocol" on two or three tests of a person without
    // protocol, and half the time the user goes on to remove the single
    // tests.
    Outcome MergeTests()
    {
        std::vector<CQelPerson*> persons = Persons();
        std::erase_if(persons, [&](CQelPerson* person) { return Singles(*person).size() < 2; });
        CQelPerson* person = Pick(persons);
        if (person == nullptr)
            return Outcome::Skipped;
        std::vector<CQelTest*> singles = Singles(*person);
        std::shuffle(singles.begin(), singles.end(), random_);
        singles.resize(std::min<std::size_t>(singles.size(), 2 + Below(2)));
        const CQelProtocol* protocol = Pick(Protocols(singles.size()));
        if (protocol == nullptr)
            return Outcome::Skipped;
        if (StoreMerge(singles, *protocol) == Outcome::Failed)
            return Outcome::Failed;
        if (Chance(30))
            return DeleteAndJournal(singles) ? Outcome::Done : Fail("DeleteTest");
        GoOnWith(&CopyWorker::MergeAgain, 100, 1 + Below(2));
        return Outcome::Done;
    }

    // The newest merged test of this copy deleted and its tests merged again
    // under another protocol of as many bouts: the new merged test takes the
    // ID (when no test was stored since) and the Created of the one before.
    Outcome MergeAgain()
    {
        if (merges_.empty())
            return Outcome::Skipped;
        const Merge last = merges_.back();
        merges_.pop_back();
        CQelTest* merged = CachedTest(last.marker);
        std::vector<CQelTest*> singles;
        for (const std::string& single : last.singles)
            singles.push_back(CachedTest(single));
        if (merged == nullptr || std::any_of(singles.begin(), singles.end(), [&](const CQelTest* single) {
                return single == nullptr || single->GetPerson() != merged->GetPerson();
            }))
            return Outcome::Skipped;
        std::vector<CQelProtocol*> protocols = Protocols(singles.size());
        std::erase(protocols, merged->GetProtocol());
        const CQelProtocol* protocol = Pick(protocols);
        if (protocol == nullptr)
            return Outcome::Skipped;
        if (!DeleteAndJournal({merged}))
            return Fail("DeleteTest");
        return StoreMerge(singles, *protocol);
    }

    // The merged test is marked through its supervisor right after the
    // merge; until then no other copy works on it, so that every write of it
    // is noted.
    Outcome StoreMerge(const std::vector<CQelTest*>& singles, const CQelProtocol& protocol)
    {
        CQelTest* merged = TestMerge::Store(*manager_, singles, protocol);
        // The browser lets the bouts go again once the command ends.
        for (CQelTest* single : singles)
            single->SetBouts({});
        if (merged == nullptr)
            return Fail("TestMerge::Store");
        // What the merge meant is placed by its own write, not by the mark's.
        const std::string marker = NewMarker('M');
        const std::int64_t order = Order('T', merged->GetID());
        JournalStored(order, *merged, marker, static_cast<int>(singles.size()));
        const Merge merge{marker, order, Markers(singles)};
        journal_.Merged(merge);
        merged->SetBouts({});
        const CQelTest before = *merged;
        merged->SetSupervisor(marker);
        if (manager_->UpdateTest(*merged, before)) {
            merges_.push_back(merge);
        } else {
            merged->SetSupervisor("");
            journal_.Unmarked(marker);
        }
        return Outcome::Done;
    }

    // The selected tests of a person removed from the browser; a merged or
    // undated test as the copy last listed it.
    Outcome DeleteTests()
    {
        std::vector<CQelPerson*> persons = Persons();
        std::erase_if(persons, [&](CQelPerson* person) { return Tests(*person).empty(); });
        CQelPerson* person = Pick(persons);
        if (person == nullptr)
            return Outcome::Skipped;
        std::vector<CQelTest*> tests = Tests(*person);
        std::shuffle(tests.begin(), tests.end(), random_);
        tests.resize(std::min<std::size_t>(tests.size(), 1 + Below(2)));
        return DeleteAndJournal(tests) ? Outcome::Done : Fail("DeleteTest");
    }

    Outcome DeleteWeakTest()
    {
        return DeleteWeak(PickNewest(WeakTests()), 50);
    }

    // After an import, its newest test deleted and the file imported from
    // again: the next undated test takes the ID.
    Outcome DeleteNewestWeakTest()
    {
        return DeleteWeak(Newest(WeakTests()), 100);
    }

    // Then, that often, the import again.
    Outcome DeleteWeak(CQelTest* test, int importAgain)
    {
        if (test == nullptr)
            return Outcome::Skipped;
        if (!DeleteAndJournal({test}))
            return Fail("DeleteTest");
        GoOnWith(&CopyWorker::Synchronise, importAgain);
        return Outcome::Done;
    }

    bool DeleteAndJournal(const std::vector<CQelTest*>& tests)
    {
        bool all = true;
        for (CQelTest* test : tests) {
            const CQelPerson& person = test->RequirePerson();
            const Removal held{test->GetSupervisor(), test->GetID(), -1, person.GetLastName(), person.GetID(), {}};
            if (!manager_->DeleteTest(*test)) {
                all = false;
                continue;
            }
            if (!held.marker.empty())
                JournalRemoval('T', held);
        }
        return all;
    }

    // "Import" of the synchronisation dialog from a file of another site
    // that holds this file's groups, persons and protocols as the file holds
    // them now, and tests and protocols of another program: the groups,
    // persons and protocols must be found, not stored a second time, however
    // long ago this copy last reloaded. The copy holds the write lock from
    // the making of that file to the end of the run, so that the file cannot
    // change in between; the run's own transaction is then a savepoint.
    Outcome Synchronise()
    {
        sqlite3* db = manager_->GetDatabase()->GetHandle();
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            ShowMessage(kImportFailed);
            return Fail("BEGIN IMMEDIATE");
        }
        std::set<std::string> brought;
        std::vector<std::function<void()>> notes;
        std::string refused = "COMMIT";
        bool copied = false;
        try {
            const std::unique_ptr<CQelBDataManager> other = MakeOtherFile(brought);
            const std::set<std::string> found = Findable(*other);
            DatabaseSync::Copy(*other, *manager_, [](int, int, int, int) {});
            const std::vector<std::pair<char, StoredRecord>> inserted = Inserted();
            // The synchronisation cached none of what it stored; read back as
            // the file holds it while the run still has it locked.
            manager_->SetDatabase(*manager_->GetDatabase());
            for (const auto& [table, row] : inserted)
                notes.push_back(SyncedNote(table, row, brought, found));
            copied = true;
        } catch (const Exception& e) {
            refused = e.what();
        } catch (const std::exception& e) {
            // The run's own making of the other file; the file must not stay
            // locked for the other copies.
            journal_.Fault(std::string("synchronise raised: ") + e.what());
        }
        const bool committed = copied && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!committed) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            // Taken inside the transaction, they went with it.
            writes_.clear();
        }
        manager_->ReleaseHeldMessages(committed);
        if (committed) {
            for (const std::function<void()>& note : notes)
                note();
        } else {
            ShowMessage(kImportFailed);
        }
        // As after the dialog, whatever its outcome.
        manager_->SetDatabase(*manager_->GetDatabase());
        if (committed)
            GoOnWith(&CopyWorker::DeleteNewestWeakTest, 50, 1 + Below(2));
        return committed ? Outcome::Done : Fail(refused);
    }

    // The markers of the other file's groups, persons and protocols that the
    // synchronisation's matching rule finds in this file as it is now: a
    // protocol equal to the sender's; the first group equal to the sender's
    // (name and contact name) in the order a reload lists them, and in that
    // group a person equal to the sender's (name, sex, date of birth). A
    // group stored again by another copy makes two groups of one name, and
    // the persons of the second are not found in the first.
    std::set<std::string> Findable(CQelBDataManager& other)
    {
        const std::optional<std::list<CQelGroup>> groups = manager_->ReadGroups();
        const std::optional<std::list<CQelProtocol>> protocols = manager_->ReadProtocols();
        if (!groups || !protocols)
            throw std::runtime_error("the file cannot be read inside the synchronisation's lock");
        // A marker the other file holds more than once (a record stored
        // again) counts only when every one of them is found: a stored row
        // tells its marker, not which of them it was made from.
        std::map<std::string, bool> everyOneFound;
        const auto note = [&](const std::string& marker, bool found) {
            everyOneFound.emplace(marker, true).first->second &= found;
        };
        for (const CQelProtocol& sent : other.GetProtocols()) {
            note(sent.GetName(), std::any_of(protocols->begin(), protocols->end(), [&](const CQelProtocol& p) {
                     return p.GetName() == sent.GetName() && p.GetCreator() == sent.GetCreator() &&
                            p.GetInformation() == sent.GetInformation();
                 }));
        }
        for (const CQelGroup& sent : other.GetGroups()) {
            const auto group = std::find_if(groups->begin(), groups->end(), [&](const CQelGroup& g) {
                return g.GetName() == sent.GetName() && g.GetContactLastName() == sent.GetContactLastName() &&
                       g.GetContactFirstName() == sent.GetContactFirstName();
            });
            note(sent.GetName(), group != groups->end());
            for (const CQelPerson& person : sent.GetPersons()) {
                note(person.GetLastName(),
                     group != groups->end() &&
                         std::any_of(group->GetPersons().begin(), group->GetPersons().end(), [&](const CQelPerson& p) {
                             return p.GetLastName() == person.GetLastName() &&
                                    p.GetFirstName() == person.GetFirstName() && p.GetSex() == person.GetSex() &&
                                    p.GetDateOfBirth() == person.GetDateOfBirth();
                         }));
            }
        }
        std::set<std::string> found;
        for (const auto& [marker, every] : everyOneFound) {
            if (every)
                found.insert(marker);
        }
        return found;
    }

    // What the journal is to say, once the run committed, of a row the
    // synchronisation stored: one of the other file's own, a second row of a
    // record that the matching rule would have found, or one that it rightly
    // did not find.
    std::function<void()> SyncedNote(char table, const StoredRecord& row, const std::set<std::string>& brought,
                                     const std::set<std::string>& found)
    {
        if (brought.count(row.marker) == 0 && found.count(row.marker) > 0)
            return [this, row] { journal_.Doubled(row); };
        if (brought.count(row.marker) == 0)
            return [this, row] { journal_.Copied(row); };
        if (const CQelTest* test = table == 'T' ? CachedTest(row.marker) : nullptr; test != nullptr)
            return [this, row, id = test->GetID(), created = test->GetCreated(), columns = Columns(*test)] {
                if (Wrote(row.order, id, row.marker, columns) >= 0)
                    journal_.Stored({row.marker, id, created, row.order, 1});
            };
        return [this, row] { journal_.Stored(row); };
    }

    // The rows of groups, persons, protocols and tests that the command has
    // inserted, as the open transaction reads them.
    std::vector<std::pair<char, StoredRecord>> Inserted()
    {
        TakeWrites();
        std::vector<std::pair<char, StoredRecord>> rows;
        for (const RowWriteLog::Write& write : writes_) {
            const auto column = std::find_if(std::begin(kMarkerColumns), std::end(kMarkerColumns),
                                             [&](const MarkerColumn& c) { return c.table == write.table; });
            if (write.operation != 'I' || column == std::end(kMarkerColumns))
                continue;
            SqliteStatement query(manager_->GetDatabase()->GetHandle(),
                                  std::string("SELECT ") + column->column + ", Created FROM " + column->name +
                                      " WHERE ID = ?",
                                  SqliteStatement::OnPrepareFailure::Silent);
            query.BindInt(write.id);
            if (!query.NextRow())
                throw Exception("a row the synchronisation stored cannot be read back");
            rows.emplace_back(write.table,
                              StoredRecord{query.ColumnText(0), write.id, query.ColumnDouble(1), write.order, 0});
        }
        return rows;
    }

    // The other file: of this one, the newest groups with their persons and
    // the newest protocols (those that a stale copy lacks), and a few tests
    // (Created 0 or NULL, without protocol) and protocols (one shared
    // Created) of another program, whose markers go to brought.
    std::unique_ptr<CQelBDataManager> MakeOtherFile(std::set<std::string>& brought)
    {
        const std::filesystem::path path =
            options_.journal.parent_path() / ("copy" + std::to_string(options_.copy) + ".other.s3db");
        CopyFile(options_.file, path);
        {
            const Connection file(path, SQLITE_OPEN_READWRITE);
            RunSql(file.Handle(),
                    "DELETE FROM KorvelQVXBouts; DELETE FROM KorvelQVXTests; DELETE FROM KorvelQVXTestSettings; "
                    "DELETE FROM Groups WHERE ID NOT IN (SELECT ID FROM Groups ORDER BY ID DESC LIMIT 2); "
                    "DELETE FROM Persons WHERE GroupID NOT IN (SELECT ID FROM Groups); "
                    "DELETE FROM KorvelQVXProtocol WHERE ID NOT IN "
                    "(SELECT ID FROM KorvelQVXProtocol ORDER BY ID DESC LIMIT 1)");
        }
        auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
        if (!database->Open(path.string()))
            throw Exception("cannot open " + path.string());
        auto other = std::make_unique<CQelBDataManager>(std::move(database));
        CQelProtocol protocol = NewProtocol();
        protocol.SetCreated(kSharedCreated);
        if (other->AddProtocol(protocol) == nullptr)
            throw Exception("the other file refused a protocol");
        brought.insert(protocol.GetName());
        std::vector<CQelPerson*> persons;
        for (CQelGroup& group : other->GetGroups()) {
            for (CQelPerson& person : group.GetPersons())
                persons.push_back(&person);
        }
        for (int i = Below(4); i < 4 && !persons.empty(); ++i) {
            CQelTest test = NewTest(*Pick(persons), nullptr, NewMarker('S'));
            if (other->AddTest(test, CreatedOnInsert::AsItIs) == nullptr)
                throw Exception("the other file refused a test");
            brought.insert(test.GetSupervisor());
        }
        RunSql(other->GetDatabase()->GetHandle(), "UPDATE KorvelQVXTests SET Created = NULL WHERE ID % 2 = 0");
        other->SetDatabase(*other->GetDatabase());
        return other;
    }

    CopyOptions options_;
    JournalWriter journal_;
    std::mt19937_64 random_;
    std::unique_ptr<CQelBDataManager> manager_;
    std::unique_ptr<RowWriteLog> log_;
    std::unique_ptr<MessageTimeRecorder> messages_;
    std::vector<RowWriteLog::Write> writes_;
    // This copy's merged tests that it can merge again, the newest last.
    std::vector<Merge> merges_;
    // The command the user goes on with next, if any, after that many
    // others.
    const Command* next_ = nullptr;
    int nextAfter_ = 0;
    std::size_t toldSoFar_ = 0;
    // The operation at which the current command failed.
    std::string failedAt_;
    int serial_ = 0;
};

const CopyWorker::Command CopyWorker::kCommands[] = {
    {"add group", 3, &CopyWorker::AddGroup, false},
    {"edit group", 4, &CopyWorker::EditGroup, false},
    {"remove group", 2, &CopyWorker::RemoveGroup, false},
    {"add person", 7, &CopyWorker::AddPerson, false},
    {"edit person", 5, &CopyWorker::EditPerson, false},
    {"move person", 6, &CopyWorker::MovePerson, false},
    {"remove person", 3, &CopyWorker::RemovePerson, false},
    {"add protocol", 3, &CopyWorker::AddProtocol, false},
    {"edit protocol", 5, &CopyWorker::EditProtocol, false},
    {"delete protocol", 2, &CopyWorker::DeleteProtocol, false},
    {"start dialog", 3, &CopyWorker::StartDialog, false},
    {"add test", 11, &CopyWorker::AddTest, true},
    {"assign test", 5, &CopyWorker::AssignTest, false},
    {"assign single test", 4, &CopyWorker::AssignSingleTest, false},
    {"edit test information", 5, &CopyWorker::EditTestInfo, false},
    {"edit merged or undated test", 8, &CopyWorker::EditWeakTest, false},
    {"change protocol", 2, &CopyWorker::ChangeProtocol, false},
    {"merge tests", 7, &CopyWorker::MergeTests, true},
    {"merge again", 2, &CopyWorker::MergeAgain, true},
    {"delete tests", 4, &CopyWorker::DeleteTests, false},
    {"delete merged or undated test", 4, &CopyWorker::DeleteWeakTest, false},
    {"delete newest undated test", 0, &CopyWorker::DeleteNewestWeakTest, false},
    {"synchronise", 3, &CopyWorker::Synchronise, true},
};

void CopyWorker::GoOnWith(Outcome (CopyWorker::*run)(), int percent, int after)
{
    if (!Chance(percent))
        return;
    nextAfter_ = after;
    for (const Command& command : kCommands) {
        if (command.run == run)
            next_ = &command;
    }
}

const CopyWorker::Command& CopyWorker::NextCommand()
{
    if (next_ == nullptr)
        return PickCommand(true);
    if (nextAfter_-- > 0)
        return PickCommand(false);
    const Command& next = *next_;
    next_ = nullptr;
    return next;
}

const CopyWorker::Command& CopyWorker::PickCommand(bool storingTests)
{
    const auto weight = [&](const Command& command) {
        return storingTests || !command.storesTests ? command.weight : 0;
    };
    int total = 0;
    for (const Command& command : kCommands)
        total += weight(command);
    int roll = Below(total);
    for (const Command& command : kCommands) {
        if (roll < weight(command))
            return command;
        roll -= weight(command);
    }
    return kCommands[0];
}

} // namespace

int RunCopy(const CopyOptions& options)
{
    try {
        CopyWorker worker(options);
        worker.Run();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "copy " << options.copy << ": " << e.what() << '\n';
    }
    return 2;
}
