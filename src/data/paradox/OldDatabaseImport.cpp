#include "OldDatabaseImport.h"

#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "CQelBDataManager.h"
#include "DateTime.h"
#include "Exception.h"
#include "ParadoxTable.h"
#include "SqliteTransaction.h"
#include "StringTable.h"
#include "UserNotification.h"

namespace {

constexpr int kGroupsText = 7040;
constexpr int kPersonsText = 7041;
constexpr int kTestsText = 7042;
constexpr int kErrorConvertingText = 7012;
constexpr int kPersonContentText = 7013;
// Tests of the older generation were all sampled with one magnet.
constexpr std::int32_t kOldSamplingMagnets = 2692;

// The record numbers of a table's rows, by the text of one of its fields,
// in row order: one pass over the table instead of one per key.
std::map<std::string, std::vector<int>> IndexBy(ParadoxTable& table, const std::string& field)
{
    std::map<std::string, std::vector<int>> index;
    for (int i = 0; i < table.RecordCount(); ++i) {
        table.Read(i);
        index[table.Text(field)].push_back(i);
    }
    return index;
}

const std::vector<int>& RowsOf(const std::map<std::string, std::vector<int>>& index, const std::string& key)
{
    static const std::vector<int> none;
    const auto found = index.find(key);
    return found == index.end() ? none : found->second;
}

template <typename T>
std::vector<std::int32_t> LittleEndianValues(const std::string& bytes)
{
    std::vector<std::int32_t> values;
    values.reserve(bytes.size() / sizeof(T));
    // Only whole values count: a shorter tail is dropped.
    for (std::size_t at = 0; at + sizeof(T) <= bytes.size(); at += sizeof(T)) {
        std::make_unsigned_t<T> raw = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            raw |= static_cast<std::make_unsigned_t<T>>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        values.push_back(static_cast<T>(raw));
    }
    return values;
}

CQelGroup* CachedGroup(CQelBDataManager& manager, std::int32_t id)
{
    for (CQelGroup& group : manager.GetGroups()) {
        if (group.GetID() == id)
            return &group;
    }
    return nullptr;
}

CQelPerson* CachedPerson(CQelGroup& group, std::int32_t id)
{
    for (CQelPerson* person = group.GetFirstPerson(); person != nullptr; person = group.GetNextPerson()) {
        if (person->GetID() == id)
            return person;
    }
    return nullptr;
}

// The person's cached tests hold every stored test of the person (the
// manager loads them all, and AddTest caches what it stores), so the
// duplicate check reads memory instead of scanning the whole test table,
// which has no index to help, once per old test.
bool HasEqualTest(CQelBDataManager& manager, CQelPerson& person, const CQelTest& test)
{
    for (const CQelTest& stored : manager.GetTests(person)) {
        if (stored.GetCreated() == test.GetCreated() && stored.GetSupervisor() == test.GetSupervisor() &&
            stored.GetAdditionalInfo() == test.GetAdditionalInfo())
            return true;
    }
    return false;
}

std::string ConversionError(const CQelPerson* person)
{
    const std::string name = person ? person->GetFirstName() + " " + person->GetLastName() : " ";
    return StringTable::Text(kErrorConvertingText) + " '" + name + "'-" +
           StringTable::Text(kPersonContentText);
}

[[noreturn]] void NotStored()
{
    throw Exception("The record could not be stored.");
}

} // namespace

struct OldDatabaseImport::OldPerson {
    std::string oldID;
    CQelPerson* stored = nullptr; // the manager's cached person
};

struct OldDatabaseImport::OldGroup {
    std::vector<OldPerson> persons;
};

OldDatabaseImport::OldDatabaseImport(CQelBDataManager& manager, TextCallback text, ProgressCallback progress)
    : manager_(manager), text_(std::move(text)), progress_(std::move(progress))
{
}

bool OldDatabaseImport::ImportOldDatabase(const std::string& folder, bool withTests)
{
    ParadoxTable groupsTable;
    if (!groupsTable.Open(folder, "GROUPS"))
        return false;
    std::vector<CQelGroup> oldGroups;
    for (int i = 0; i < groupsTable.RecordCount(); ++i) {
        groupsTable.Read(i);
        CQelGroup& group = oldGroups.emplace_back();
        group.SetOldID(groupsTable.Text("ID"));
        group.SetName(groupsTable.Text("Name"));
        group.SetContactFirstName(groupsTable.Text("ContactFirstName"));
        group.SetContactLastName(groupsTable.Text("ContactLastName"));
        group.SetContactPhone(groupsTable.Text("ContactPhone"));
        group.SetContactEmail(groupsTable.Text("ContactEmail"));
        group.SetAdditionalInfo(groupsTable.Text("AdditionalInfo"));
        group.SetCreated(groupsTable.DateTime("Created"));
    }
    text_(StringTable::Text(kGroupsText));

    ParadoxTable personsTable;
    const bool havePersons = personsTable.Open(folder, "PERSONS");
    const auto personsByGroup =
        havePersons ? IndexBy(personsTable, "GroupID") : std::map<std::string, std::vector<int>>();

    std::vector<OldGroup> imported;
    int personCount = 0;
    const int groupCount = static_cast<int>(oldGroups.size());
    for (int g = 0; g < groupCount; ++g) {
        CQelGroup& oldGroup = oldGroups[static_cast<std::size_t>(g)];
        SqliteTransaction transaction(manager_.GetDatabase()->GetHandle());
        const CQelPerson* current = nullptr;
        try {
            if (!transaction.IsActive())
                throw Exception(transaction.ErrorText());
            CQelGroup* group = manager_.GroupExists(oldGroup) ? CachedGroup(manager_, oldGroup.GetID())
                                                               : manager_.AddGroup(oldGroup);
            if (group == nullptr)
                NotStored();
            if (!havePersons) {
                transaction.Commit();
                return false;
            }
            text_(StringTable::Text(kPersonsText));
            progress_(g, groupCount);

            OldGroup& done = imported.emplace_back();
            for (int row : RowsOf(personsByGroup, oldGroup.GetOldID())) {
                personsTable.Read(row);
                CQelPerson person(group);
                current = &person;
                person.SetOldID(personsTable.Text("ID"));
                person.SetFirstName(personsTable.Text("FirstName"));
                person.SetLastName(personsTable.Text("LastName"));
                person.SetStreetAddress(personsTable.Text("StreetAddress"));
                person.SetPostCode(personsTable.Text("PostCode"));
                person.SetTown(personsTable.Text("Town"));
                person.SetCountry(personsTable.Text("Country"));
                person.SetPhone(personsTable.Text("Phone"));
                person.SetEMail(personsTable.Text("Email"));
                person.SetSex(personsTable.Text("Sex"));
                person.SetAdditionalInfo(personsTable.Text("AdditionalInfo"));
                person.SetDateOfBirth(personsTable.DateTime("DateOfBirth"));
                person.SetWeight(static_cast<std::int32_t>(personsTable.Real("Weight")));
                person.SetHeight(personsTable.Integer("Height"));
                person.SetCreated(personsTable.DateTime("Created"));
                ++personCount;
                CQelPerson* stored = manager_.PersonExists(person) ? CachedPerson(*group, person.GetID())
                                                                    : manager_.AddPerson(person);
                if (stored == nullptr)
                    NotStored();
                done.persons.push_back({person.GetOldID(), stored});
            }
            current = nullptr;
            if (!transaction.Commit())
                throw Exception(transaction.ErrorText());
        } catch (const Exception&) {
            transaction.Rollback();
            ShowMessage(ConversionError(current));
        }
    }

    if (withTests)
        ImportOldTests(folder, imported, personCount);
    return true;
}

void OldDatabaseImport::ImportOldTests(const std::string& folder, std::vector<OldGroup>& groups, int persons)
{
    ParadoxTable setups;
    if (setups.Open(folder, "MTestSet")) {
        SqliteTransaction transaction(manager_.GetDatabase()->GetHandle());
        try {
            for (int i = 0; i < setups.RecordCount(); ++i) {
                setups.Read(i);
                CQelTestSetup setup;
                setup.SetName(setups.Text("Name"));
                setup.SetTestDuration(setups.Integer("TestDuration"));
                setup.SetBrakeWeight(setups.Integer("BrakeWeight"));
                setup.SetDefaultBrakeWeight(setups.Integer("DefaultBrakeWeight"));
                setup.SetStartType(setups.Integer("StartType"));
                setup.SetRPMForAutoStart(setups.Integer("RpmForAutoStart"));
                setup.SetInertia(setups.Boolean("Inertia"));
                if (!manager_.TestSetupExists(setup))
                    manager_.AddTestSetup(setup);
            }
            transaction.Commit();
        } catch (const Exception&) {
            // The setups are skipped as a missing table would be.
            transaction.Rollback();
        }
    }

    ParadoxTable settingsTable;
    const bool haveSettings = settingsTable.Open(folder, "TestSet");
    const auto settingsByPerson =
        haveSettings ? IndexBy(settingsTable, "PersonID") : std::map<std::string, std::vector<int>>();
    ParadoxTable testsTable;
    const bool haveTests = testsTable.Open(folder, "WatTable");
    const auto testsByPerson =
        haveTests ? IndexBy(testsTable, "PersonID") : std::map<std::string, std::vector<int>>();

    int done = 0;
    for (OldGroup& group : groups) {
        SqliteTransaction transaction(manager_.GetDatabase()->GetHandle());
        const CQelPerson* current = nullptr;
        try {
            if (!transaction.IsActive())
                throw Exception(transaction.ErrorText());
            text_(StringTable::Text(kTestsText));
            for (OldPerson& old : group.persons) {
                CQelPerson& person = *old.stored;
                current = &person;
                progress_(done, persons);
                ++done;

                CQelTestSettings settings(nullptr);
                for (int row : RowsOf(settingsByPerson, old.oldID)) {
                    settingsTable.Read(row);
                    settings.SetSeatHeight(settingsTable.Integer("SeatHeight"));
                    settings.SetTestTime(settingsTable.Integer("TestDuration"));
                    settings.SetBrakeWeight(0);
                    settings.SetPersonWeight(person.GetWeight() * 0.001);
                    settings.SetStartFoot(1);
                    settings.SetPerson(&person);
                }
                // A person who has a row keeps it: the key allows one.
                CQelTestSettings stored(&person);
                if (settings.GetPerson() != nullptr && !manager_.TestSettingsExist(settings) &&
                    !manager_.LoadTestSettings(stored) && !manager_.AddTestSettings(settings))
                    NotStored();

                for (int row : RowsOf(testsByPerson, old.oldID)) {
                    testsTable.Read(row);
                    CQelTest test(&person);
                    test.SetOldID(testsTable.Text("TestID"));
                    test.SetCreated(testsTable.DateTime("DateTime"));
                    test.SetName(testsTable.Text("DateTime"));
                    test.SetSupervisor(testsTable.Text("Supervisor"));
                    test.SetAdditionalInfo(testsTable.Text("AdditionalInfo"));
                    test.SetBrakeWeight(testsTable.Integer("BrakeWeight"));
                    test.SetPersonWeight(testsTable.Integer("PersonWeight"));
                    test.SetTestDuration(testsTable.Integer("TestDuration"));
                    test.SetFlyWheelLog(LittleEndianValues<std::int32_t>(testsTable.Blob("FlywheelLog")));
                    test.SetHeartRateLog(LittleEndianValues<std::int16_t>(testsTable.Blob("HeartrateLog")));
                    test.SetProtocol(nullptr);
                    test.SetSamplingMagnets(kOldSamplingMagnets);
                    if (!HasEqualTest(manager_, person, test) && manager_.AddTest(test) == nullptr)
                        NotStored();
                }
            }
            current = nullptr;
            if (!transaction.Commit())
                throw Exception(transaction.ErrorText());
        } catch (const Exception&) {
            transaction.Rollback();
            ShowMessage(ConversionError(current));
        }
    }
}
