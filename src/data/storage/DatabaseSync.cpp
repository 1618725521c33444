#include "DatabaseSync.h"

#include <list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CQelBDataManager.h"
#include "Exception.h"
#include "SqliteTransaction.h"
#include "WriteBatch.h"

namespace {

// A probe that could not run stops the run: answering "not there" would
// store a second copy of a row.
template <typename T>
T Present(std::optional<T> found)
{
    if (!found)
        throw Exception("A duplicate check could not be run on the receiving database.");
    return std::move(*found);
}

template <typename T>
T& Stored(T* record)
{
    if (record == nullptr)
        throw Exception("The receiving database refused a record.");
    return *record;
}

bool SameProtocol(const CQelProtocol& a, const CQelProtocol& b)
{
    return a.GetName() == b.GetName() && a.GetCreator() == b.GetCreator() &&
           a.GetInformation() == b.GetInformation() && a.GetBrakeWeights().size() == b.GetBrakeWeights().size() &&
           a.GetRestTime() == b.GetRestTime() && a.GetRestType() == b.GetRestType() &&
           a.GetStartType() == b.GetStartType() && a.GetRPMForAutoStart() == b.GetRPMForAutoStart() &&
           a.GetInertia() == b.GetInertia() && a.GetWorkTime() == b.GetWorkTime() &&
           a.GetBrakeType() == b.GetBrakeType();
}

bool SameGroup(const CQelGroup& a, const CQelGroup& b)
{
    return a.GetName() == b.GetName() && a.GetContactLastName() == b.GetContactLastName() &&
           a.GetContactFirstName() == b.GetContactFirstName();
}

// The receiving file's protocols, groups and persons, read once inside the
// run's transaction, where no other copy can change them until the run ends.
// The receiving manager's cache holds what the file held at its last reload:
// what another copy added or moved since would be missing from it and stored
// a second time. What the run adds joins these records, so that a later
// equal record of the sender finds its copy. The records are the run's own:
// when the run ends, the receiving manager forgets the tests it cached under
// them.
class ReceivingFile {
public:
    explicit ReceivingFile(CQelBDataManager& receiver)
        : receiver_(receiver), protocols_(Present(receiver.ReadProtocols())), groups_(Present(receiver.ReadGroups()))
    {
    }

    ~ReceivingFile()
    {
        for (const CQelGroup& group : groups_) {
            for (const CQelPerson& person : group.GetPersons())
                receiver_.ForgetTestsOf(person);
        }
    }

    ReceivingFile(const ReceivingFile&) = delete;
    ReceivingFile& operator=(const ReceivingFile&) = delete;

    // The first protocol of the file equal to the sender's, or a new copy.
    const CQelProtocol& Protocol(const CQelProtocol& protocol)
    {
        if (Present(receiver_.FindProtocol(protocol))) {
            for (const CQelProtocol& candidate : protocols_) {
                if (SameProtocol(candidate, protocol))
                    return candidate;
            }
        }
        CQelProtocol copy = protocol;
        Stored(receiver_.AddProtocol(copy));
        return protocols_.emplace_back(std::move(copy));
    }

    // The first group of the file equal to the sender's (name and contact
    // name), or a new copy without persons.
    CQelGroup& Group(const CQelGroup& group)
    {
        for (CQelGroup& candidate : groups_) {
            if (SameGroup(candidate, group))
                return candidate;
        }
        CQelGroup copy;
        copy.CopyFieldsFrom(group);
        Stored(receiver_.AddGroup(copy));
        return groups_.emplace_back(copy);
    }

    // The person equal to the sender's (name, sex, date of birth) in the
    // group, the first as the group lists them, or a new copy there. Each
    // group's persons are indexed by name when the run first comes to it,
    // and the index follows the persons the run adds: a scan of the group
    // for every person copied grows with the square of the group.
    CQelPerson& Person(CQelGroup& group, const CQelPerson& person)
    {
        ByName& byName = Index(group);
        const auto [first, last] = byName.equal_range(NameOf(person));
        for (auto it = first; it != last; ++it) {
            if (it->second->GetSex() == person.GetSex() && it->second->GetDateOfBirth() == person.GetDateOfBirth())
                return *it->second;
        }
        CQelPerson copy = person;
        copy.SetGroup(&group);
        copy.SetID(0);
        CQelPerson& added = Stored(receiver_.AddPerson(copy));
        byName.emplace(NameOf(added), &added);
        return added;
    }

private:
    using Name = std::pair<std::string, std::string>;
    // Equal names keep the order they were entered in.
    using ByName = std::multimap<Name, CQelPerson*>;

    static Name NameOf(const CQelPerson& person) { return {person.GetLastName(), person.GetFirstName()}; }

    ByName& Index(CQelGroup& group)
    {
        const auto [found, isNew] = persons_.try_emplace(&group);
        if (isNew) {
            for (CQelPerson& stored : group.GetPersons())
                found->second.emplace(NameOf(stored), &stored);
        }
        return found->second;
    }

    CQelBDataManager& receiver_;
    std::list<CQelProtocol> protocols_;
    std::list<CQelGroup> groups_;
    std::map<const CQelGroup*, ByName> persons_;
};

using ProtocolMap = std::map<const CQelProtocol*, const CQelProtocol*>;

ProtocolMap CopyProtocols(CQelBDataManager& sender, ReceivingFile& receiving)
{
    ProtocolMap map;
    for (const CQelProtocol& protocol : sender.GetProtocols())
        map[&protocol] = &receiving.Protocol(protocol);
    return map;
}

// Copies of the sender's tests with their bouts, read for the whole run in
// one pass when the first is asked for: the bouts table has no index on
// TestID, so every read is a pass over the whole table. The sender's cached
// tests stay as they were.
class SenderTests {
public:
    explicit SenderTests(CQelBDataManager& sender) : sender_(sender) {}

    // A copy of the test, one of the sender's cached tests, with its bouts;
    // each is handed out once, and its memory goes with it.
    CQelTest TakeWithBouts(const CQelTest& test)
    {
        if (!loaded_)
            LoadAll();
        const auto found = copies_.find(&test);
        if (found == copies_.end()) {
            // Not cached when the pass ran: read alone.
            CQelTest copy = test;
            RequireRead(sender_.LoadBouts(copy));
            return copy;
        }
        CQelTest copy = std::move(found->second);
        copies_.erase(found);
        return copy;
    }

private:
    void LoadAll()
    {
        std::vector<CQelTest*> all;
        for (CQelGroup& group : sender_.GetGroups()) {
            for (CQelPerson* person = group.GetFirstPerson(); person != nullptr; person = group.GetNextPerson()) {
                for (const CQelTest& test : sender_.GetTests(*person))
                    all.push_back(&copies_.try_emplace(&test, test).first->second);
            }
        }
        RequireRead(sender_.LoadBouts(all));
        loaded_ = true;
    }

    // A test copied without its bouts would pass every later run's
    // duplicate check and never get them.
    static void RequireRead(int loaded)
    {
        if (loaded == 0)
            throw Exception("The tests' bouts could not be read from the sending database.");
    }

    CQelBDataManager& sender_;
    std::unordered_map<const CQelTest*, CQelTest> copies_;
    bool loaded_ = false;
};

// A test is there already when the receiver has a row of the person with
// its Created, Supervisor and AdditionalInfo; stored holds those of every
// receiving row, read once, and gains each test copied.
void CopyTests(CQelBDataManager& sender, SenderTests& tests, CQelPerson& from, CQelBDataManager& receiver,
               CQelPerson& to, const ProtocolMap& protocols, StoredTestKeys& stored)
{
    for (const CQelTest& test : sender.GetTests(from)) {
        if (stored.contains(CQelTestDataCtrl::KeyOf(test, to.GetID())))
            continue;
        CQelTest copy = tests.TakeWithBouts(test);
        copy.SetPerson(&to);
        const auto protocol = protocols.find(test.GetProtocol());
        copy.SetProtocol(protocol == protocols.end() ? nullptr : protocol->second);
        // With the sender's Created as it is, 0 too: a copy dated now would
        // match its source on no later run and be copied back and forth.
        stored.insert(CQelTestDataCtrl::KeyOf(Stored(receiver.AddTest(copy, CreatedOnInsert::AsItIs)), to.GetID()));
    }
}

// A person without a test-settings row on the receiving side gets one of
// default values; the sender's settings are never copied. A row the person
// has already stays as it is, whatever it holds (zeros, NULLs): a person
// has only one.
void AddDefaultSettings(CQelBDataManager& receiver, CQelPerson& person)
{
    if (Present(receiver.FindTestSettingsOf(person)))
        return;
    CQelTestSettings settings(&person);
    if (!receiver.AddTestSettings(settings))
        throw Exception("The receiving database refused a test-settings row.");
}

// One direction's copying, inside the receiver's open transaction.
void CopyInTransaction(CQelBDataManager& sender, CQelBDataManager& receiver, const DatabaseSync::Progress& progress)
{
    // Its statements are rewound after each row, so the transaction can end
    // while it is open.
    WriteBatch batch(*receiver.GetDatabase());

    ReceivingFile receiving(receiver);
    const ProtocolMap protocols = CopyProtocols(sender, receiving);
    StoredTestKeys stored = Present(receiver.ReadTestKeys());

    SenderTests tests(sender);
    std::list<CQelGroup>& groups = sender.GetGroups();
    const int groupCount = static_cast<int>(groups.size());
    int g = 0;
    for (CQelGroup& group : groups) {
        ++g;
        CQelGroup& target = receiving.Group(group);
        // The persons the group had when the walk began.
        std::vector<CQelPerson*> persons;
        for (CQelPerson* person = group.GetFirstPerson(); person != nullptr; person = group.GetNextPerson())
            persons.push_back(person);
        const int personCount = static_cast<int>(persons.size());
        for (int p = 0; p < personCount; ++p) {
            progress(g, groupCount, p + 1, personCount);
            CQelPerson& from = *persons[static_cast<std::size_t>(p)];
            CQelPerson& to = receiving.Person(target, from);
            AddDefaultSettings(receiver, to);
            CopyTests(sender, tests, from, receiver, to, protocols, stored);
        }
    }

    for (const CQelTestSetup& setup : std::list<CQelTestSetup>(sender.GetTestSetups())) {
        CQelTestSetup copy = setup;
        if (!Present(receiver.FindTestSetup(copy)) && !receiver.AddTestSetup(copy))
            throw Exception("The receiving database refused a test setup.");
    }
}

} // namespace

void DatabaseSync::Copy(CQelBDataManager& sender, CQelBDataManager& receiver, const Progress& progress)
{
    if (sender.GetDatabase() == nullptr || receiver.GetDatabase() == nullptr)
        throw Exception("No database is open.");
    SqliteTransaction transaction(receiver.GetDatabase()->GetHandle());
    if (!transaction.IsActive())
        throw Exception(transaction.ErrorText());
    try {
        CopyInTransaction(sender, receiver, progress);
        if (!transaction.Commit())
            throw Exception(transaction.ErrorText());
    } catch (...) {
        transaction.Rollback();
        receiver.ReleaseHeldMessages(false);
        throw;
    }
    // Told once the file is free again.
    receiver.ReleaseHeldMessages(true);
}
