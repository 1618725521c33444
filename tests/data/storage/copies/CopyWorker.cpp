#include "CopyWorker.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CQelBDataManager.h"
#include "CopyJournal.h"
#include "MessageTimeRecorder.h"
#include "RowWriteLog.h"
#include "TestMerge.h"

namespace {

// Every protocol and test of the run lasts this long, so that tests and
// protocols fit each other as the browser's menus require.
constexpr std::int32_t kWorkTime = 30;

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
            // The main window's poll comes every five seconds; commands
            // come faster, so a copy often works on what it loaded before.
            if (Below(4) == 0)
                Settle("poll", Guarded("poll", &CopyWorker::Poll));
            const Command& command = PickCommand();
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

    template <typename T>
    T* PickOther(std::vector<T*> candidates, const T* other)
    {
        std::erase(candidates, other);
        return Pick(candidates);
    }

    const Command& PickCommand();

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
        // Entries of the command's writes that it did not ask for.
        log_->Take();
        if (outcome != Outcome::Failed)
            return;
        const std::string what = std::string(name) + " (" + failedAt_ + ")";
        journal_.Failed(what);
        if (!told)
            journal_.Fault(what + " failed without a word to the user");
    }

    Outcome Fail(const char* operation)
    {
        failedAt_ = operation;
        return Outcome::Failed;
    }

    // The order of the command's last write of the row, -1 for none.
    std::int64_t Order(char table, std::int32_t id, bool deleted = false)
    {
        for (const RowWriteLog::Write& write : log_->Take())
            writes_.push_back(write);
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
        return Wrote(Order(table, id), marker, std::move(columns));
    }

    std::int64_t Wrote(std::int64_t order, const std::string& marker, std::vector<ColumnWrite> columns)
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
        return {"", name, -1, value, row};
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

    std::vector<CQelTest*> Tests()
    {
        std::vector<CQelTest*> tests;
        for (CQelPerson* person : Persons()) {
            for (CQelTest* test : Tests(*person))
                tests.push_back(test);
        }
        return tests;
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
        const std::int64_t order = Wrote('G', stored->GetID(), stored->GetName(), Columns(*stored));
        if (order >= 0)
            journal_.Stored({stored->GetName(), stored->GetID(), stored->GetCreated(), order, 0});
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
        const std::vector<std::string> changed = ChangeSome(*group, kGroupColumns);
        if (!manager_->UpdateGroup(*group, before)) {
            group->CopyFieldsFrom(before);
            return Fail("UpdateGroup");
        }
        Wrote('G', group->GetID(), group->GetName(), Columns(*group, changed));
        return Outcome::Done;
    }

    // As the tree removes a group: its persons first, then the group.
    Outcome RemoveGroup()
    {
        CQelGroup* group = Pick(Groups());
        if (group == nullptr)
            return Outcome::Skipped;
        std::vector<CQelPerson*> persons;
        for (CQelPerson& person : group->GetPersons())
            persons.push_back(&person);
        for (CQelPerson* person : persons)
            RemoveAndJournal(*person);
        // The manager tries again those that are left.
        std::vector<std::pair<std::string, std::int32_t>> left;
        for (const CQelPerson& person : group->GetPersons())
            left.emplace_back(person.GetLastName(), person.GetID());
        const std::string marker = group->GetName();
        const std::int32_t groupID = group->GetID();
        const bool removed = manager_->RemoveGroup(*group);
        for (const auto& [person, id] : left) {
            const bool stays = !removed && std::any_of(group->GetPersons().begin(), group->GetPersons().end(),
                                                       [&](const CQelPerson& p) { return p.GetLastName() == person; });
            if (!stays)
                journal_.Removed({person, id, Order('P', id, true)});
        }
        if (!removed)
            return Fail("RemoveGroup");
        journal_.Removed({marker, groupID, -1});
        return Outcome::Done;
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
        const std::string& marker = stored->GetLastName();
        const std::int64_t order = Wrote('P', stored->GetID(), marker, Columns(*stored));
        if (order >= 0)
            journal_.Stored({marker, stored->GetID(), stored->GetCreated(), order, 0});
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
        Wrote('P', person->GetID(), person->GetLastName(), Columns(*person, changed));
        return Outcome::Done;
    }

    // A person dragged onto another group in the tree.
    Outcome MovePerson()
    {
        CQelPerson* person = Pick(Persons());
        CQelGroup* target = person != nullptr ? PickOther(Groups(), person->GetGroup()) : nullptr;
        if (target == nullptr)
            return Outcome::Skipped;
        if (!manager_->MovePerson(*person, *target))
            return Fail("MovePerson");
        Wrote('P', person->GetID(), person->GetLastName(), Columns(*person, {"GroupID"}));
        return Outcome::Done;
    }

    Outcome RemovePerson()
    {
        CQelPerson* person = Pick(Persons());
        if (person == nullptr)
            return Outcome::Skipped;
        return RemoveAndJournal(*person) ? Outcome::Done : Fail("RemovePerson");
    }

    bool RemoveAndJournal(CQelPerson& person)
    {
        const std::string marker = person.GetLastName();
        const std::int32_t id = person.GetID();
        if (!manager_->RemovePerson(person))
            return false;
        journal_.Removed({marker, id, Order('P', id, true)});
        return true;
    }

    Outcome AddProtocol()
    {
        CQelProtocol protocol;
        protocol.SetName(NewMarker('R'));
        protocol.SetWorkTime(kWorkTime);
        protocol.SetRestTime(60);
        std::vector<double> weights;
        for (int bout = 0, bouts = 1 + Below(3); bout < bouts; ++bout)
            weights.push_back(5.0 + 0.5 * bout);
        protocol.SetBrakeWeights(weights);
        CQelProtocol* stored = manager_->AddProtocol(protocol);
        if (stored == nullptr)
            return Fail("AddProtocol");
        journal_.Stored({stored->GetName(), stored->GetID(), stored->GetCreated(), -1, 0});
        return Outcome::Done;
    }

    // The protocol editor: it edits a copy, which the manager puts in place
    // once stored.
    Outcome EditProtocol()
    {
        CQelProtocol* original = Pick(Protocols());
        if (original == nullptr)
            return Outcome::Skipped;
        CQelProtocol edited = *original;
        edited.SetCreator(NewValue());
        edited.SetInformation(NewValue());
        edited.SetRPMForAutoStart(80 + Below(40));
        return manager_->UpdateProtocol(*original, edited) ? Outcome::Done : Fail("UpdateProtocol");
    }

    // The protocol list deletes only protocols that no test uses.
    Outcome DeleteProtocol()
    {
        CQelProtocol* protocol = Pick(Protocols());
        if (protocol == nullptr || manager_->CountProtocolTests(*protocol) > 0)
            return Outcome::Skipped;
        const std::string marker = protocol->GetName();
        const std::int32_t id = protocol->GetID();
        if (!manager_->DeleteProtocol(*protocol))
            return Fail("DeleteProtocol");
        journal_.Removed({marker, id, -1});
        return Outcome::Done;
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
        const CQelProtocol* protocol = Chance(70) ? Pick(Protocols()) : nullptr;
        CQelTestSettings settings(person);
        const CQelBDataManager::SettingsRead read = manager_->LoadTestSettings(settings);
        if (read == CQelBDataManager::SettingsRead::Failed)
            return Fail("LoadTestSettings");
        const bool found = read == CQelBDataManager::SettingsRead::Read;
        settings.SetSeatHeight(3 + Below(5));
        settings.SetTestTime(kWorkTime);
        settings.SetPersonWeight(person->GetWeight() / 1000.0);
        if (!(found ? manager_->UpdateTestSettings(settings) : manager_->AddTestSettings(settings)))
            return Fail(found ? "UpdateTestSettings" : "AddTestSettings");

        CQelTest test(person);
        const std::string marker = NewMarker('T');
        test.SetSupervisor(marker);
        test.SetProtocol(protocol);
        test.SetPersonWeight(person->GetWeight());
        test.SetBrakeWeight(5000);
        test.SetTestDuration(kWorkTime);
        test.SetFlyWheelLog({-1, 1000, 2000, 3000 + serial_});
        const int bouts = protocol != nullptr ? static_cast<int>(protocol->GetBrakeWeights().size()) : 1;
        for (int i = 0; i < bouts; ++i) {
            CQelBout bout;
            bout.SetExecuteNumber(i);
            bout.SetBrakeWeight(5.0 + 0.5 * i);
            bout.SetDuration(kWorkTime);
            bout.SetFlyWheelLog({-1, 1000, 2000 + i});
            test.AddBout(bout);
        }
        CQelTest* stored = manager_->AddTest(test);
        if (stored == nullptr)
            return Fail("AddTest");
        const std::int64_t order = Wrote('T', stored->GetID(), marker, Columns(*stored));
        if (order >= 0)
            journal_.Stored({marker, stored->GetID(), stored->GetCreated(), order, bouts});
        return Outcome::Done;
    }

    // A test dropped on another person in the tree.
    Outcome AssignTest()
    {
        CQelTest* test = Pick(Tests());
        CQelPerson* target = test != nullptr ? PickOther(Persons(), test->GetPerson()) : nullptr;
        if (target == nullptr)
            return Outcome::Skipped;
        return EditTest(*test, [&](CQelTest& edited) {
            edited.SetPerson(target);
            return std::vector<std::string>{"PersonID"};
        });
    }

    // The test's information changed and stored.
    Outcome EditTestInfo()
    {
        CQelTest* test = Pick(Tests());
        if (test == nullptr)
            return Outcome::Skipped;
        return EditTest(*test, [&](CQelTest& edited) { return ChangeSome(edited, kTestColumns); });
    }

    // "Assign to Protocol": a test without protocol gets a one-bout protocol
    // of its duration.
    Outcome ChangeProtocol()
    {
        std::vector<CQelTest*> tests;
        for (CQelPerson* person : Persons()) {
            for (CQelTest* test : Tests(*person, true))
                tests.push_back(test);
        }
        CQelTest* test = Pick(tests);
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
    // protocol; the merged test is then marked through its information,
    // and half the time the user goes on to remove the single tests.
    Outcome MergeTests()
    {
        std::vector<CQelPerson*> persons = Persons();
        std::erase_if(persons, [&](CQelPerson* person) { return Tests(*person, true).size() < 2; });
        CQelPerson* person = Pick(persons);
        if (person == nullptr)
            return Outcome::Skipped;
        std::vector<CQelTest*> singles = Tests(*person, true);
        std::shuffle(singles.begin(), singles.end(), random_);
        singles.resize(std::min<std::size_t>(singles.size(), 2 + Below(2)));
        const CQelProtocol* protocol = Pick(Protocols(singles.size()));
        if (protocol == nullptr)
            return Outcome::Skipped;
        CQelTest* merged = TestMerge::Store(*manager_, singles, *protocol);
        // The browser lets the bouts go again once the command ends.
        for (CQelTest* single : singles)
            single->SetBouts({});
        if (merged == nullptr)
            return Fail("TestMerge::Store");
        // What the merge meant is placed by its own write, not by the mark's.
        const std::int64_t order = Order('T', merged->GetID());
        const std::string marker = NewMarker('M');
        merged->SetBouts({});
        const CQelTest before = *merged;
        merged->SetSupervisor(marker);
        if (!manager_->UpdateTest(*merged, before)) {
            merged->SetSupervisor("");
            journal_.Unmarked();
        } else if (Wrote(order, marker, Columns(*merged)) >= 0) {
            journal_.Stored({marker, merged->GetID(), merged->GetCreated(), order, static_cast<int>(singles.size())});
            std::vector<std::string> markers;
            for (const CQelTest* single : singles)
                markers.push_back(single->GetSupervisor());
            journal_.Merged({marker, order, markers});
        }
        if (Chance(50))
            return DeleteAndJournal(singles) ? Outcome::Done : Fail("DeleteTest");
        return Outcome::Done;
    }

    // The selected tests of a person removed from the browser.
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

    bool DeleteAndJournal(const std::vector<CQelTest*>& tests)
    {
        bool all = true;
        for (CQelTest* test : tests) {
            const std::string marker = test->GetSupervisor();
            const std::int32_t id = test->GetID();
            if (!manager_->DeleteTest(*test)) {
                all = false;
                continue;
            }
            if (!marker.empty())
                journal_.Removed({marker, id, Order('T', id, true)});
        }
        return all;
    }

    CopyOptions options_;
    JournalWriter journal_;
    std::mt19937_64 random_;
    std::unique_ptr<CQelBDataManager> manager_;
    std::unique_ptr<RowWriteLog> log_;
    std::unique_ptr<MessageTimeRecorder> messages_;
    std::vector<RowWriteLog::Write> writes_;
    std::size_t toldSoFar_ = 0;
    // The operation at which the current command failed.
    std::string failedAt_;
    int serial_ = 0;
};

const CopyWorker::Command CopyWorker::kCommands[] = {
    {"add group", 3, &CopyWorker::AddGroup},
    {"edit group", 4, &CopyWorker::EditGroup},
    {"remove group", 1, &CopyWorker::RemoveGroup},
    {"add person", 7, &CopyWorker::AddPerson},
    {"edit person", 6, &CopyWorker::EditPerson},
    {"move person", 5, &CopyWorker::MovePerson},
    {"remove person", 3, &CopyWorker::RemovePerson},
    {"add protocol", 3, &CopyWorker::AddProtocol},
    {"edit protocol", 3, &CopyWorker::EditProtocol},
    {"delete protocol", 2, &CopyWorker::DeleteProtocol},
    {"add test", 14, &CopyWorker::AddTest},
    {"assign test", 7, &CopyWorker::AssignTest},
    {"edit test information", 6, &CopyWorker::EditTestInfo},
    {"change protocol", 4, &CopyWorker::ChangeProtocol},
    {"merge tests", 5, &CopyWorker::MergeTests},
    {"delete tests", 4, &CopyWorker::DeleteTests},
};

const CopyWorker::Command& CopyWorker::PickCommand()
{
    int total = 0;
    for (const Command& command : kCommands)
        total += command.weight;
    int roll = Below(total);
    for (const Command& command : kCommands) {
        if (roll < command.weight)
            return command;
        roll -= command.weight;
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
