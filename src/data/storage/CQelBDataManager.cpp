#include "CQelBDataManager.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "CQelTestref.h"
#include "DateTime.h"
#include "FileVersion.h"
#include "QelSchema.h"
#include "QelTableAccess.h"
#include "SqliteTransaction.h"
#include "UserNotification.h"

namespace {
// The position of exactly this object in the list, or end.
template <typename T>
typename std::list<T>::iterator FindObject(std::list<T>& list, const T& object)
{
    return std::find_if(list.begin(), list.end(), [&](const T& element) { return &element == &object; });
}

// The reads made while it lives see the file as it was at the first of them:
// a deferred transaction holds the shared lock from its first read to its
// end, so no other copy writes in between. What they tell the user waits
// until the transaction has ended, so that no message box keeps the file
// locked for the other copies while the user reads it. Inside an open
// transaction the reads are that transaction's already.
class OneRead final : public UserNotification {
public:
    explicit OneRead(CQelBDataManager& manager)
        : manager_(manager), previous_(Notifier()), guard_(*this),
          own_(sqlite3_get_autocommit(manager.GetDatabase()->GetHandle()) != 0 &&
               manager.BeginTransaction() == SQLITE_OK)
    {
    }
    ~OneRead() override
    {
        if (own_)
            manager_.EndTransaction();
        for (const Notice& notice : notices_)
            previous_.Show(notice);
    }
    OneRead(const OneRead&) = delete;
    OneRead& operator=(const OneRead&) = delete;

    void Show(const Notice& notice) override { notices_.push_back(notice); }
    Answer Ask(const Question& question) override { return previous_.Ask(question); }

private:
    CQelBDataManager& manager_;
    UserNotification& previous_;
    ScopedThreadNotifier guard_;
    bool own_;
    std::vector<Notice> notices_;
};
} // namespace

CQelBDataManager& CQelBDataManager::Instance()
{
    static CQelBDataManager instance;
    return instance;
}

CQelBDataManager::CQelBDataManager(std::unique_ptr<CaQelDatabase> database) : CBaseQelDataManager(std::move(database))
{
    Reload();
}

void CQelBDataManager::Reload()
{
    // Nothing may keep pointing into the protocols and persons being replaced.
    tests_.clear();
    otherTests_.reset();
    versionCtrl_.reset();
    testrefCtrl_.reset();
    testCtrl_.reset();
    testSettingsCtrl_.reset();
    testSetupCtrl_.reset();
    protocolCtrl_.reset();
    boutCtrl_.reset();

    CaQelDatabase& database = RequireDatabase();
    versionCtrl_ = std::make_unique<CQelVersionDataCtrl>(database);
    testrefCtrl_ = std::make_unique<CQelTestrefDataCtrl>(database);
    RegisterSoftware();
    testCtrl_ = std::make_unique<CQelTestDataCtrl>(database);
    testSettingsCtrl_ = std::make_unique<CQelTestSettingsDataCtrl>(database);
    testSetupCtrl_ = std::make_unique<CQelTestSetupDataCtrl>(database);
    protocolCtrl_ = std::make_unique<CQelProtocolDataCtrl>(database);
    boutCtrl_ = std::make_unique<CQelBoutDataCtrl>(database);
    UpgradeColumns();
    Require(testSetupCtrl_).LoadAll(testSetups_);
    Require(protocolCtrl_).LoadAll(protocols_);
    LoadAllTests();
}

void CQelBDataManager::RegisterSoftware()
{
    std::string stored;
    // When the file cannot be read now, writing would only add a second row.
    if (Require(versionCtrl_).GetVersion(kSoftwareName, stored)) {
        if (stored.empty() && Require(versionCtrl_).Insert(kSoftwareName, FileVersion()))
            stored = FileVersion();
        if (stored != FileVersion())
            Require(versionCtrl_).Update(kSoftwareName, FileVersion());
    }

    std::vector<CQelTestref> references;
    if (Require(testrefCtrl_).LoadAll(references) == 0)
        return;
    const bool registered = std::any_of(references.begin(), references.end(), [](const CQelTestref& reference) {
        return reference.GetTableName() == kTestsTable;
    });
    if (!registered) {
        CQelTestref own;
        own.SetSoftware(kSoftwareName);
        own.SetTableName(kTestsTable);
        Require(testrefCtrl_).Insert(own);
    }
}

void CQelBDataManager::UpgradeColumns()
{
    for (const QelUpgradeColumn& upgrade : kUpgradeColumns)
        ::AddColumnIfMissing(RequireDatabase(), upgrade.table, upgrade.column, upgrade.type, upgrade.value);
}

void CQelBDataManager::LoadAllTests()
{
    std::unordered_map<std::int32_t, CQelPerson*> persons;
    persons.reserve(static_cast<std::size_t>(CountPersons()));
    for (CQelGroup* group = GetFirstGroup(); group != nullptr; group = GetNextGroup()) {
        for (CQelPerson* person = group->GetFirstPerson(); person != nullptr; person = group->GetNextPerson())
            persons.try_emplace(person->GetID(), person);
    }
    std::int32_t rows = 0;
    otherTests_.reset();
    if (Require(testCtrl_).LoadAllTests(persons, tests_, protocols_, rows) == 1)
        otherTests_ = rows - CachedTests();
}

std::int32_t CQelBDataManager::CachedTests() const
{
    std::size_t count = 0;
    for (const auto& [person, tests] : tests_)
        count += tests.size();
    return static_cast<std::int32_t>(count);
}

bool CQelBDataManager::CanRemovePerson(CQelPerson& person)
{
    std::vector<CQelTestref> references;
    // Without the list nobody can tell whether another product still holds
    // tests of the person.
    if (Require(testrefCtrl_).LoadAll(references) == 0)
        return false;
    Require(testrefCtrl_).RemoveMissingTables(references);
    for (const CQelTestref& reference : references) {
        if (reference.GetSoftware() == kSoftwareName || !Require(testrefCtrl_).HasTestsOfPerson(reference, person))
            continue;
        ShowMessage("Person '" + person.GetFirstName() + " " + person.GetLastName() + "'\nhas test(s) in the '" +
                    reference.GetSoftware() + "'.\n\nPlease first remove test(s) from the other software.");
        return false;
    }
    return true;
}

bool CQelBDataManager::DeletePersonRows(CQelPerson& person)
{
    CQelTestSettings settings(&person);
    return Require(boutCtrl_).DeletePersonBouts(person.GetID()) &&
           Require(testCtrl_).DeletePersonTests(person.GetID()) && Require(testSettingsCtrl_).Delete(settings);
}

std::optional<bool> CQelBDataManager::HoldsUnseenRowsOf(CQelPerson& person)
{
    return Require(testCtrl_).HoldsUnseenTestsOf(person.GetID(), GetTests(person));
}

void CQelBDataManager::ForgetPerson(const CQelPerson& person)
{
    tests_.erase(&person);
}

void CQelBDataManager::ForgetRolledBack(CQelTest& test)
{
    std::list<CQelTest>& tests = tests_[&test.RequirePerson()];
    tests.remove_if([&test](const CQelTest& cached) { return &cached == &test; });
}

// The cache holds every test of a known person and follows this program's
// own changes; other programs' changes reach it with the next reload.
std::int32_t CQelBDataManager::CountTests()
{
    if (!otherTests_)
        return Require(testCtrl_).CountTests();
    return *otherTests_ + CachedTests();
}

std::list<CQelTest>& CQelBDataManager::GetTests(CQelPerson& person)
{
    return tests_[&person];
}

void CQelBDataManager::ForgetTestsOf(const CQelPerson& person)
{
    ForgetPerson(person);
}

int CQelBDataManager::LoadBouts(CQelTest& test)
{
    test.SetBouts({});
    return Require(boutCtrl_).LoadTestBouts(test);
}

int CQelBDataManager::LoadBouts(const std::vector<CQelTest*>& tests)
{
    for (CQelTest* test : tests)
        test->SetBouts({});
    return Require(boutCtrl_).LoadTestsBouts(tests);
}

int CQelBDataManager::StreamBouts(const std::vector<CQelTest*>& tests, const std::function<void(CQelTest&)>& ready,
                                  std::vector<CQelTest*>& apart)
{
    for (CQelTest* test : tests)
        test->SetBouts({});
    return Require(boutCtrl_).StreamTestsBouts(tests, ready, apart);
}

CQelTest* CQelBDataManager::AddTest(CQelTest& test, CreatedOnInsert created)
{
    CQelPerson& person = test.RequirePerson();
    const std::int32_t previousID = test.GetID();
    const double previousCreated = test.GetCreated();

    SqliteTransaction transaction(RequireDatabase());
    // Like every failed write, a transaction that cannot begin or commit
    // (the file locked, the disk full) says why.
    if (!transaction.IsActive())
        Notifier().Show(Notice{transaction.ErrorText(), ""});
    std::list<CQelTest> pending;
    // The person's row is looked at under the transaction's write lock: a
    // test stored under the ID of a person another copy removed would be
    // lost, and handed to the next new person who gets that ID.
    bool stored = transaction.IsActive() && KeepPersonStored(person) != PersonRow::Failed &&
                  KeepProtocolStored(test.GetProtocol()) != StoredRow::Failed &&
                  Require(testCtrl_).Insert(test, created);
    if (stored) {
        CQelTest& copy = pending.emplace_back(test);
        for (CQelBout* bout = copy.GetFirstBout(); stored && bout != nullptr; bout = copy.GetNextBout()) {
            bout->SetTest(&copy);
            stored = Require(boutCtrl_).Insert(*bout);
        }
    }
    if (stored && !transaction.Commit()) {
        Notifier().Show(Notice{transaction.ErrorText(), ""});
        stored = false;
    }
    if (!stored)
        transaction.Rollback();
    ReleaseHeldMessages(stored);
    if (!stored) {
        test.SetID(previousID);
        test.SetCreated(previousCreated);
        return nullptr;
    }
    std::list<CQelTest>& list = GetTests(person);
    list.splice(list.end(), pending);
    return &list.back();
}

CQelTest* CQelBDataManager::AddMergedTest(CQelTest& merged, const std::vector<CQelTest*>& singles)
{
    std::string told;
    CQelTest* stored = nullptr;
    const bool written = WriteInTransaction([&] {
        for (const CQelTest* single : singles) {
            const std::optional<RecordRow> row = Require(testCtrl_).Find(*single);
            if (!row)
                return false;
            if (*row != RecordRow::Held || single->GetPerson() != merged.GetPerson()) {
                told = TestChangedMeanwhile(*single, *row) + kTestsNotMerged;
                return false;
            }
        }
        stored = AddTest(merged);
        return stored != nullptr;
    });
    if (!told.empty())
        ShowMessage(told);
    if (!written && stored != nullptr) {
        ForgetRolledBack(*stored);
        stored = nullptr;
    }
    return stored;
}

std::string CQelBDataManager::TestChangedMeanwhile(const CQelTest& test, RecordRow row)
{
    const std::string what = "A test of " + NameOf(test.RequirePerson());
    return row == RecordRow::Moved ? ChangedMeanwhile(what, "assigned to another person") : RemovedMeanwhile(what);
}

bool CQelBDataManager::UpdateTest(CQelTest& test, const CQelTest& before)
{
    if (!CQelTestDataCtrl::Edited(test, before))
        return true;
    CQelPerson* previousPerson = test.GetPerson() != before.GetPerson() ? before.GetPerson() : nullptr;
    // Only a protocol the edit writes needs its row: one another copy
    // removed is stored again for the test to point at.
    const bool protocolChanged = test.GetProtocol() != before.GetProtocol();
    const std::string owner = NameOf(before.RequirePerson());
    bool gone = false;
    // Both rows are looked at under the write lock. A test another copy
    // removed may have left its ID to a newer test, which the update would
    // hand to this test's person; a person another copy removed is stored
    // again when the test is given to him, so that the test does not go to
    // whoever has his ID now. The test is known by what it was before the
    // edit.
    const bool written = WriteInTransaction([&] {
        const std::optional<bool> stored = Require(testCtrl_).IsStored(before);
        gone = stored == false;
        return stored == true &&
               (previousPerson == nullptr || KeepPersonStored(test.RequirePerson()) != PersonRow::Failed) &&
               (!protocolChanged || KeepProtocolStored(test.GetProtocol()) != StoredRow::Failed) &&
               Require(testCtrl_).UpdateEdited(test, before);
    });
    if (gone)
        ShowMessage(RemovedMeanwhile("A test of " + owner) + "Nothing has been written for it.");
    if (!written)
        return false;
    if (previousPerson == nullptr)
        return true;
    const auto previous = tests_.find(previousPerson);
    if (previous == tests_.end())
        return false;
    const auto position = FindObject(previous->second, test);
    if (position == previous->second.end())
        return false;
    // Moved, not copied: whoever holds the test keeps a valid object.
    std::list<CQelTest>& target = GetTests(test.RequirePerson());
    target.splice(target.end(), previous->second, position);
    return true;
}

bool CQelBDataManager::DeleteTest(CQelTest& test)
{
    // The bout rows go by the test's ID, whether or not its bouts are loaded.
    CQelBout anyBout(&test);
    std::string told;
    const bool deleted = WriteInTransaction([&] {
        // Only the very test, under the person the user saw it under: a
        // test another copy removed already may have left its ID to a newer
        // test, and one it assigned to another person is that person's now.
        const std::optional<RecordRow> row = Require(testCtrl_).Find(test);
        if (!row)
            return false;
        switch (*row) {
        case RecordRow::Missing:
            return true;
        case RecordRow::Held:
            return Require(boutCtrl_).Delete(anyBout) && Require(testCtrl_).Delete(test);
        case RecordRow::Replaced:
        case RecordRow::Moved:
            break;
        }
        told = TestChangedMeanwhile(test, *row) + kNothingDeleted;
        return false;
    });
    if (!told.empty())
        ShowMessage(told);
    if (!deleted)
        return false;
    const auto list = tests_.find(test.GetPerson());
    if (list == tests_.end())
        return false;
    const auto position = FindObject(list->second, test);
    if (position == list->second.end())
        return false;
    list->second.erase(position);
    return true;
}

bool CQelBDataManager::TestStillStored(const CQelTest& test, const std::string& notDone)
{
    if (Require(testCtrl_).IsStored(test) != false)
        return true;
    ShowMessage(RemovedMeanwhile("A test of " + NameOf(test.RequirePerson())) + notDone);
    return false;
}

bool CQelBDataManager::TestExists(const CQelTest& test)
{
    return Require(testCtrl_).TestExists(test, test.RequirePerson().GetID());
}

CQelProtocol* CQelBDataManager::AddProtocol(CQelProtocol& protocol)
{
    if (!Require(protocolCtrl_).Insert(protocol))
        return nullptr;
    return &protocols_.emplace_back(protocol);
}

bool CQelBDataManager::UpdateProtocol(CQelProtocol& protocol, const CQelProtocol& edited)
{
    if (!CQelProtocolDataCtrl::Edited(edited, protocol))
        return true;
    CQelProtocol written = edited;
    written.SetID(protocol.GetID());
    written.SetCreated(protocol.GetCreated());
    const bool stored = WriteInTransaction([&] {
        const std::optional<bool> held = Require(protocolCtrl_).IsStored(protocol);
        if (!held)
            return false;
        // What another copy changed meanwhile in the other values stays.
        if (*held)
            return Require(protocolCtrl_).UpdateEdited(written, protocol);
        // Written by ID, the edit would land on the protocol that took it.
        if (!StoreProtocolAgain(written))
            return false;
        HoldMessage(RemovedMeanwhile("The protocol " + Quoted(protocol.GetName())) +
                    "So that the changes are not written over another protocol, the protocol " +
                    Quoted(written.GetName()) + " has been stored again with them.");
        return true;
    });
    if (stored)
        protocol = written;
    return stored;
}

bool CQelBDataManager::DeleteProtocol(CQelProtocol& protocol)
{
    bool used = false;
    const bool deleted = WriteInTransaction([&] {
        const std::optional<bool> stored = Require(protocolCtrl_).IsStored(protocol);
        if (!stored || !*stored)
            return stored.has_value();
        // The caller counted the protocol's tests before; another copy may
        // have stored one run with it since, which would be left pointing at
        // no protocol, and then at whichever protocol takes the ID next.
        const std::optional<bool> hasTests = Require(testCtrl_).ProtocolHasTests(protocol.GetID());
        used = hasTests == true;
        return hasTests == false && Require(protocolCtrl_).Delete(protocol);
    });
    if (used)
        ShowMessage("\"" + protocol.GetName() + "\"" + kProtocolHasTestsText);
    if (!deleted)
        return false;
    // Callers delete only protocols that no stored test uses, but a cached
    // test may lag behind the file; it reads as the next reload will show it.
    for (auto& [person, tests] : tests_) {
        for (CQelTest& test : tests) {
            if (test.GetProtocol() == &protocol)
                test.SetProtocol(nullptr);
        }
    }
    const auto position = FindObject(protocols_, protocol);
    if (position != protocols_.end())
        protocols_.erase(position);
    return true;
}

CQelBDataManager::StoredRow CQelBDataManager::KeepProtocolStored(const CQelProtocol* held)
{
    // Stored again, the protocol takes its new identity in the very record
    // that cached tests and open windows point at.
    const auto cached = held != nullptr ? FindObject(protocols_, *held) : protocols_.end();
    if (cached == protocols_.end())
        return StoredRow::Stored;
    CQelProtocol& protocol = *cached;
    return KeepStored([&] { return Require(protocolCtrl_).IsStored(protocol); },
                      [&] {
                          if (!StoreProtocolAgain(protocol))
                              return false;
                          const std::string name = Quoted(protocol.GetName());
                          HoldMessage(RemovedMeanwhile("The protocol " + name) + "So that no test run with " + name +
                                      " is lost or given to another protocol, " + name + " has been stored again.");
                          return true;
                      });
}

bool CQelBDataManager::StoreProtocolAgain(CQelProtocol& protocol)
{
    protocol.SetCreated(Now());
    return Require(protocolCtrl_).Insert(protocol);
}

bool CQelBDataManager::ProtocolExists(const CQelProtocol& protocol)
{
    return Require(protocolCtrl_).ProtocolExists(protocol);
}

std::int32_t CQelBDataManager::CountProtocolTests(const CQelProtocol& protocol)
{
    if (Require(protocolCtrl_).IsStored(protocol) == false)
        return 0;
    return Require(testCtrl_).CountProtocolTests(protocol);
}

std::map<std::int32_t, std::int32_t> CQelBDataManager::CountTestsByProtocol()
{
    return Require(testCtrl_).CountTestsByProtocol();
}

bool CQelBDataManager::AddTestSetup(CQelTestSetup& setup)
{
    if (!Require(testSetupCtrl_).Insert(setup))
        return false;
    testSetups_.push_back(setup);
    return true;
}

bool CQelBDataManager::TestSetupExists(const CQelTestSetup& setup)
{
    return Require(testSetupCtrl_).SetupExists(setup);
}

bool CQelBDataManager::AddTestSettings(CQelTestSettings& settings)
{
    return WriteTestSettings(settings);
}

bool CQelBDataManager::UpdateTestSettings(CQelTestSettings& settings)
{
    return WriteTestSettings(settings);
}

// A person's row of test settings goes by the person's ID, so it is only
// written while that ID is still the person's (see AddTest).
bool CQelBDataManager::WriteTestSettings(CQelTestSettings& settings)
{
    if (settings.GetPerson() == nullptr)
        return false;
    return WriteInTransaction([&] {
        const PersonRow row = KeepPersonStored(*settings.GetPerson());
        if (row == PersonRow::Failed)
            return false;
        // Whether the person has a row is looked at here, under the write
        // lock, not when the caller last read: another copy's start dialog
        // may have stored the person's first settings since, and these, the
        // later ones, then take their place. A person stored again has none.
        std::optional<bool> hasRow = false;
        if (row == PersonRow::Stored)
            hasRow = Require(testSettingsCtrl_).FindPersonRow(settings.GetPerson()->GetID());
        if (!hasRow)
            return false;
        return *hasRow ? Require(testSettingsCtrl_).Update(settings) : Require(testSettingsCtrl_).Insert(settings);
    });
}

CQelBDataManager::SettingsRead CQelBDataManager::LoadTestSettings(CQelTestSettings& settings)
{
    CQelTestSettingsDataCtrl& ctrl = Require(testSettingsCtrl_);
    if (settings.GetPerson() == nullptr)
        return SettingsRead::NoRow;
    const OneRead oneRead(*this);
    const std::optional<bool> held = IsPersonStored(*settings.GetPerson());
    if (!held)
        return SettingsRead::Failed;
    if (!*held)
        return SettingsRead::PersonGone;
    const std::optional<bool> read = ctrl.Load(settings);
    if (!read)
        return SettingsRead::Failed;
    return *read ? SettingsRead::Read : SettingsRead::NoRow;
}

bool CQelBDataManager::TestSettingsExist(const CQelTestSettings& settings)
{
    return Require(testSettingsCtrl_).SettingsExist(settings);
}

std::optional<bool> CQelBDataManager::FindTest(const CQelTest& test)
{
    return Require(testCtrl_).FindTest(test, test.RequirePerson().GetID());
}

std::optional<StoredTestKeys> CQelBDataManager::ReadTestKeys()
{
    return Require(testCtrl_).ReadTestKeys();
}

std::optional<bool> CQelBDataManager::FindProtocol(const CQelProtocol& protocol)
{
    return Require(protocolCtrl_).FindProtocol(protocol);
}

std::optional<bool> CQelBDataManager::FindTestSetup(const CQelTestSetup& setup)
{
    return Require(testSetupCtrl_).FindSetup(setup);
}

std::optional<bool> CQelBDataManager::FindTestSettingsOf(const CQelPerson& person)
{
    return Require(testSettingsCtrl_).FindPersonRow(person.GetID());
}

std::optional<std::list<CQelProtocol>> CQelBDataManager::ReadProtocols()
{
    std::list<CQelProtocol> protocols;
    if (Require(protocolCtrl_).LoadAll(protocols) == 0)
        return std::nullopt;
    return protocols;
}

int CQelBDataManager::BeginTransaction()
{
    return Execute("BEGIN TRANSACTION");
}

int CQelBDataManager::EndTransaction()
{
    return Execute("END TRANSACTION");
}

int CQelBDataManager::Execute(const char* sql)
{
    return sqlite3_exec(RequireDatabase().GetHandle(), sql, nullptr, nullptr, nullptr);
}
