#include "OldDatabaseImport.h"

#include <map>
#include <set>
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

// The record numbers of a table's rows by the text of one of their fields,
// in row order: one pass over the table instead of one per key. A row that
// cannot be read (a file cut short, a damaged field) belongs to no key; the
// reason is kept instead.
struct RowIndex {
    std::map<std::string, std::vector<int>> rows;
    std::vector<std::string> unreadable;
};

RowIndex IndexBy(ParadoxTable& table, const std::string& field)
{
    RowIndex index;
    for (int i = 0; i < table.RecordCount(); ++i) {
        try {
            table.Read(i);
            index.rows[table.Text(field)].push_back(i);
        } catch (const Exception& error) {
            index.unreadable.push_back(error.Message());
        }
    }
    return index;
}

const std::vector<int>& RowsOf(const RowIndex& index, const std::string& key)
{
    static const std::vector<int> none;
    const auto found = index.rows.find(key);
    return found == index.rows.end() ? none : found->second;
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

// The person is named the way the older generation's texts name him; the
// reason follows, so that a full disk or a damaged table says so.
std::string ConversionError(const std::string& name, const std::string& reason)
{
    return StringTable::Text(kErrorConvertingText) + " '" + name + "'-" +
           StringTable::Text(kPersonContentText) + "\n\n" + reason;
}

std::string NameOf(const CQelPerson& person)
{
    return person.GetFirstName() + " " + person.GetLastName();
}

// Whose rows could not be read is not known, so they are told once per table
// under an empty name.
void ReportUnreadable(const std::string& table, const RowIndex& index)
{
    if (index.unreadable.empty())
        return;
    ShowMessage(ConversionError(" ", std::to_string(index.unreadable.size()) + " record(s) of the old table " +
                                         table + " cannot be read: " + index.unreadable.front()));
}

// A table that is there but cannot be read is not a missing one: the user
// hears which table and why, and none of its rows is stored.
bool OpenOrReport(ParadoxTable& table, const std::string& folder, const std::string& name)
{
    if (table.Open(folder, name))
        return true;
    if (!table.OpenError().empty())
        ShowMessage(ConversionError(name, "The old table cannot be read: " + table.OpenError()));
    return false;
}

[[noreturn]] void NotStored()
{
    throw Exception("The record could not be stored.");
}

// What the file held before the run, by ID. The duplicate checks match only
// these, so that a row this run inserted never takes in an equal old row:
// two equal old groups are both copied, and so is every person of a group
// copied in this run. The manager keeps what it loaded ahead of what the run
// appends, so the first equal record it finds is one from before whenever
// there is one.
class StoredBefore {
public:
    explicit StoredBefore(const CQelBDataManager& manager)
    {
        for (const CQelGroup& group : manager.GetGroups()) {
            groups_.insert(group.GetID());
            for (const CQelPerson& person : group.GetPersons())
                persons_.insert(person.GetID());
        }
    }

    CQelGroup* EqualGroup(CQelBDataManager& manager, CQelGroup& group) const
    {
        return manager.GroupExists(group) && groups_.count(group.GetID()) != 0
                   ? CachedGroup(manager, group.GetID())
                   : nullptr;
    }

    CQelPerson* EqualPerson(CQelBDataManager& manager, CQelPerson& person) const
    {
        return manager.PersonExists(person) && persons_.count(person.GetID()) != 0
                   ? CachedPerson(person.RequireGroup(), person.GetID())
                   : nullptr;
    }

private:
    std::set<std::int32_t> groups_;
    std::set<std::int32_t> persons_;
};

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
    if (!OpenOrReport(groupsTable, folder, "GROUPS"))
        return false;
    // Matched against the file as it is now, as at start-up: since the last
    // reload another copy may have removed persons, whose IDs the next new
    // ones take, or stored the very ones this import brings.
    manager_.SetDatabase(*manager_.GetDatabase());
    std::vector<CQelGroup> oldGroups;
    RowIndex unreadableGroups;
    for (int i = 0; i < groupsTable.RecordCount(); ++i) {
        try {
            groupsTable.Read(i);
            CQelGroup group;
            group.SetOldID(groupsTable.Text("ID"));
            group.SetName(groupsTable.Text("Name"));
            group.SetContactFirstName(groupsTable.Text("ContactFirstName"));
            group.SetContactLastName(groupsTable.Text("ContactLastName"));
            group.SetContactPhone(groupsTable.Text("ContactPhone"));
            group.SetContactEmail(groupsTable.Text("ContactEmail"));
            group.SetAdditionalInfo(groupsTable.Text("AdditionalInfo"));
            group.SetCreated(groupsTable.DateTime("Created"));
            oldGroups.push_back(std::move(group));
        } catch (const Exception& error) {
            unreadableGroups.unreadable.push_back(error.Message());
        }
    }
    ReportUnreadable("GROUPS", unreadableGroups);
    text_(StringTable::Text(kGroupsText));

    ParadoxTable personsTable;
    const bool havePersons = OpenOrReport(personsTable, folder, "PERSONS");
    const RowIndex personsByGroup = havePersons ? IndexBy(personsTable, "GroupID") : RowIndex();
    ReportUnreadable("PERSONS", personsByGroup);

    const StoredBefore before(manager_);
    std::vector<OldGroup> imported;
    int personCount = 0;
    const int groupCount = static_cast<int>(oldGroups.size());
    for (int g = 0; g < groupCount; ++g) {
        CQelGroup& oldGroup = oldGroups[static_cast<std::size_t>(g)];
        SqliteTransaction transaction(manager_.GetDatabase()->GetHandle());
        // What the group inserted, to be forgotten when it is rolled back.
        CQelGroup* insertedGroup = nullptr;
        std::vector<CQelPerson*> insertedPersons;
        std::string name = " ";
        try {
            if (!transaction.IsActive())
                throw Exception(transaction.ErrorText());
            CQelGroup* group = before.EqualGroup(manager_, oldGroup);
            if (group == nullptr) {
                group = insertedGroup = manager_.AddGroup(oldGroup);
                if (group == nullptr)
                    NotStored();
            }
            if (!havePersons) {
                transaction.Commit();
                manager_.ReleaseHeldMessages(true);
                return false;
            }
            text_(StringTable::Text(kPersonsText));
            progress_(g, groupCount);

            OldGroup done;
            for (int row : RowsOf(personsByGroup, oldGroup.GetOldID())) {
                name = ' ';
                personsTable.Read(row);
                CQelPerson person(group);
                person.SetFirstName(personsTable.Text("FirstName"));
                person.SetLastName(personsTable.Text("LastName"));
                name = NameOf(person);
                person.SetOldID(personsTable.Text("ID"));
                person.SetStreetAddress(personsTable.Text("StreetAddress"));
                person.SetPostCode(personsTable.Text("PostCode"));
                person.SetTown(personsTable.Text("Town"));
                person.SetCountry(personsTable.Text("Country"));
                person.SetPhone(personsTable.Text("Phone"));
                person.SetEMail(personsTable.Text("Email"));
                person.SetSex(personsTable.Text("Sex"));
                person.SetAdditionalInfo(personsTable.Text("AdditionalInfo"));
                person.SetDateOfBirth(personsTable.DateTime("DateOfBirth"));
                person.SetWeight(personsTable.Truncated("Weight"));
                person.SetHeight(personsTable.Integer("Height"));
                person.SetCreated(personsTable.DateTime("Created"));
                CQelPerson* stored = before.EqualPerson(manager_, person);
                if (stored == nullptr) {
                    stored = manager_.AddPerson(person);
                    if (stored == nullptr)
                        NotStored();
                    if (insertedGroup == nullptr)
                        insertedPersons.push_back(stored);
                }
                done.persons.push_back({person.GetOldID(), stored});
            }
            // A commit that fails (a full disk) names the group's last person.
            if (!transaction.Commit())
                throw Exception(transaction.ErrorText());
            manager_.ReleaseHeldMessages(true);
            personCount += static_cast<int>(done.persons.size());
            imported.push_back(std::move(done));
        } catch (const Exception& error) {
            transaction.Rollback();
            manager_.ReleaseHeldMessages(false);
            // Kept, they would share their IDs with the next rows stored, and
            // the tests would follow them to those.
            for (CQelPerson* person : insertedPersons)
                manager_.ForgetRolledBack(*person);
            if (insertedGroup != nullptr)
                manager_.ForgetRolledBack(*insertedGroup);
            ShowMessage(ConversionError(name, error.Message()));
        }
    }

    if (withTests)
        ImportOldTests(folder, imported, personCount);
    return true;
}

void OldDatabaseImport::ImportOldTests(const std::string& folder, std::vector<OldGroup>& groups, int persons)
{
    ParadoxTable setups;
    if (OpenOrReport(setups, folder, "MTestSet")) {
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
        } catch (const Exception& error) {
            // None of the setups is stored, and the user hears why.
            transaction.Rollback();
            ShowMessage(ConversionError("MTestSet", "The old table cannot be read: " + error.Message()));
        }
    }

    ParadoxTable settingsTable;
    const RowIndex settingsByPerson =
        OpenOrReport(settingsTable, folder, "TestSet") ? IndexBy(settingsTable, "PersonID") : RowIndex();
    ReportUnreadable("TestSet", settingsByPerson);
    ParadoxTable testsTable;
    const RowIndex testsByPerson =
        OpenOrReport(testsTable, folder, "WatTable") ? IndexBy(testsTable, "PersonID") : RowIndex();
    ReportUnreadable("WatTable", testsByPerson);

    int done = 0;
    for (OldGroup& group : groups) {
        SqliteTransaction transaction(manager_.GetDatabase()->GetHandle());
        std::vector<CQelTest*> insertedTests;
        std::string name = " ";
        try {
            if (!transaction.IsActive())
                throw Exception(transaction.ErrorText());
            text_(StringTable::Text(kTestsText));
            for (OldPerson& old : group.persons) {
                CQelPerson& person = *old.stored;
                name = NameOf(person);
                progress_(done, persons);
                ++done;
                // Another copy may have removed the person since the first
                // phase; his settings and tests go to him stored again.
                if (manager_.KeepPersonStored(person) == CQelBDataManager::PersonRow::Failed)
                    NotStored();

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
                // A person who has a row keeps it: the key allows one. A row
                // that could not be read is not "none".
                if (settings.GetPerson() != nullptr && !manager_.TestSettingsExist(settings)) {
                    CQelTestSettings stored(&person);
                    const CQelBDataManager::SettingsRead read = manager_.LoadTestSettings(stored);
                    if (read != CQelBDataManager::SettingsRead::Read &&
                        (read != CQelBDataManager::SettingsRead::NoRow || !manager_.AddTestSettings(settings)))
                        NotStored();
                }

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
                    if (HasEqualTest(manager_, person, test))
                        continue;
                    CQelTest* added = manager_.AddTest(test);
                    if (added == nullptr)
                        NotStored();
                    insertedTests.push_back(added);
                }
            }
            // A commit that fails (a full disk) names the group's last person.
            if (!transaction.Commit())
                throw Exception(transaction.ErrorText());
            manager_.ReleaseHeldMessages(true);
        } catch (const Exception& error) {
            transaction.Rollback();
            manager_.ReleaseHeldMessages(false);
            for (CQelTest* test : insertedTests)
                manager_.ForgetRolledBack(*test);
            ShowMessage(ConversionError(name, error.Message()));
        }
    }
}
