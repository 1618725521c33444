#include "DatabaseSync.h"

#include <list>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CQelBDataManager.h"
#include "Exception.h"
#include "SqliteTransaction.h"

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

CQelGroup& CachedGroup(CQelBDataManager& manager, std::int32_t id)
{
    for (CQelGroup& group : manager.GetGroups()) {
        if (group.GetID() == id)
            return group;
    }
    throw Exception("A group of the receiving database is missing from its list.");
}

CQelPerson& CachedPerson(CQelGroup& group, std::int32_t id)
{
    for (CQelPerson* person = group.GetFirstPerson(); person != nullptr; person = group.GetNextPerson()) {
        if (person->GetID() == id)
            return *person;
    }
    throw Exception("A person of the receiving database is missing from its group.");
}

using ProtocolMap = std::map<const CQelProtocol*, const CQelProtocol*>;

ProtocolMap CopyProtocols(CQelBDataManager& sender, CQelBDataManager& receiver)
{
    ProtocolMap map;
    for (const CQelProtocol& protocol : sender.GetProtocols()) {
        const CQelProtocol* match = nullptr;
        if (Present(receiver.FindProtocol(protocol))) {
            for (const CQelProtocol& candidate : receiver.GetProtocols()) {
                if (SameProtocol(candidate, protocol)) {
                    match = &candidate;
                    break;
                }
            }
        }
        if (match == nullptr) {
            CQelProtocol copy = protocol;
            match = &Stored(receiver.AddProtocol(copy));
        }
        map[&protocol] = match;
    }
    return map;
}

// Copies of the sender's tests with their bouts, read for a block of
// persons at a time: the bouts table has no index on TestID, so every read
// is a pass over the whole table. The sender's cached tests stay as they were.
class SenderTests {
public:
    SenderTests(CQelBDataManager& sender, const std::vector<CQelPerson*>& persons)
        : sender_(sender), persons_(persons)
    {
    }

    // The test of persons[person] with its bouts.
    CQelTest WithBouts(std::size_t person, const CQelTest& test)
    {
        auto found = loaded_.find(&test);
        if (found == loaded_.end()) {
            LoadFrom(person);
            found = loaded_.find(&test);
        }
        return found->second;
    }

private:
    static constexpr std::size_t kBlockTests = 500;

    void LoadFrom(std::size_t person)
    {
        loaded_.clear();
        std::vector<CQelTest*> block;
        for (; person < persons_.size() && block.size() < kBlockTests; ++person) {
            for (const CQelTest& test : sender_.GetTests(*persons_[person]))
                block.push_back(&loaded_.try_emplace(&test, test).first->second);
        }
        sender_.LoadBouts(block);
    }

    CQelBDataManager& sender_;
    const std::vector<CQelPerson*>& persons_;
    std::unordered_map<const CQelTest*, CQelTest> loaded_;
};

// A test is there already when the receiver has a row of the person with
// its Created, Supervisor and AdditionalInfo; stored holds those of every
// receiving row, read once, and gains each test copied.
void CopyTests(CQelBDataManager& sender, SenderTests& tests, std::size_t person, CQelPerson& from,
               CQelBDataManager& receiver, CQelPerson& to, const ProtocolMap& protocols, StoredTestKeys& stored)
{
    for (const CQelTest& test : sender.GetTests(from)) {
        if (stored.contains(CQelTestDataCtrl::KeyOf(test, to.GetID())))
            continue;
        CQelTest copy = tests.WithBouts(person, test);
        copy.SetPerson(&to);
        const auto protocol = protocols.find(test.GetProtocol());
        copy.SetProtocol(protocol == protocols.end() ? nullptr : protocol->second);
        // Stored as added: a test without Created gets one on the way.
        stored.insert(CQelTestDataCtrl::KeyOf(Stored(receiver.AddTest(copy)), to.GetID()));
    }
}

// The receiver's group equal to the sender's (name and contact name), or a
// new copy without persons.
CQelGroup& ReceivingGroup(CQelBDataManager& receiver, const CQelGroup& group)
{
    CQelGroup copy;
    copy.SetName(group.GetName());
    copy.SetContactFirstName(group.GetContactFirstName());
    copy.SetContactLastName(group.GetContactLastName());
    copy.SetContactPhone(group.GetContactPhone());
    copy.SetContactEmail(group.GetContactEmail());
    copy.SetAdditionalInfo(group.GetAdditionalInfo());
    copy.SetCreated(group.GetCreated());
    if (receiver.GroupExists(copy))
        return CachedGroup(receiver, copy.GetID());
    return Stored(receiver.AddGroup(copy));
}

// The receiver's person equal to the sender's (name, sex, date of birth) in
// the receiving group, or a new copy there.
CQelPerson& ReceivingPerson(CQelBDataManager& receiver, CQelGroup& group, const CQelPerson& person)
{
    CQelPerson copy = person;
    copy.SetGroup(&group);
    copy.SetID(0);
    if (receiver.PersonExists(copy))
        return CachedPerson(group, copy.GetID());
    return Stored(receiver.AddPerson(copy));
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

} // namespace

void DatabaseSync::Copy(CQelBDataManager& sender, CQelBDataManager& receiver, const Progress& progress)
{
    if (sender.GetDatabase() == nullptr || receiver.GetDatabase() == nullptr)
        throw Exception("No database is open.");
    SqliteTransaction transaction(receiver.GetDatabase()->GetHandle());
    if (!transaction.IsActive())
        throw Exception(transaction.ErrorText());

    const ProtocolMap protocols = CopyProtocols(sender, receiver);
    StoredTestKeys stored = Present(receiver.ReadTestKeys());

    std::list<CQelGroup>& groups = sender.GetGroups();
    const int groupCount = static_cast<int>(groups.size());
    int g = 0;
    for (CQelGroup& group : groups) {
        ++g;
        CQelGroup& target = ReceivingGroup(receiver, group);
        // The persons the group had when the walk began.
        std::vector<CQelPerson*> persons;
        for (CQelPerson* person = group.GetFirstPerson(); person != nullptr; person = group.GetNextPerson())
            persons.push_back(person);
        const int personCount = static_cast<int>(persons.size());
        SenderTests tests(sender, persons);
        for (int p = 0; p < personCount; ++p) {
            progress(g, groupCount, p + 1, personCount);
            CQelPerson& from = *persons[static_cast<std::size_t>(p)];
            CQelPerson& to = ReceivingPerson(receiver, target, from);
            AddDefaultSettings(receiver, to);
            CopyTests(sender, tests, static_cast<std::size_t>(p), from, receiver, to, protocols, stored);
        }
    }

    for (const CQelTestSetup& setup : std::list<CQelTestSetup>(sender.GetTestSetups())) {
        CQelTestSetup copy = setup;
        if (!Present(receiver.FindTestSetup(copy)) && !receiver.AddTestSetup(copy))
            throw Exception("The receiving database refused a test setup.");
    }

    if (!transaction.Commit())
        throw Exception(transaction.ErrorText());
}
