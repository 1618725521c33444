#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "CBaseQelDataManager.h"
#include "CQelBoutDataCtrl.h"
#include "CQelProtocol.h"
#include "CQelProtocolDataCtrl.h"
#include "CQelTest.h"
#include "CQelTestDataCtrl.h"
#include "CQelTestSettings.h"
#include "CQelTestSettingsDataCtrl.h"
#include "CQelTestSetup.h"
#include "CQelTestSetupDataCtrl.h"
#include "CQelTestrefDataCtrl.h"
#include "CQelVersionDataCtrl.h"

// The software name under which this program registers itself in a file.
inline constexpr const char* kSoftwareName = "Korvel QVX Software";
// What the user is told was not done when a test to be merged is gone.
inline constexpr const char* kTestsNotMerged = "The tests have not been merged.";
// What the user is told was not done when a test to be deleted is no longer
// the one the user saw.
inline constexpr const char* kNothingDeleted = "Nothing has been deleted.";
// Said, after the protocol's name in double quotes, of a protocol that tests
// use and that therefore cannot be deleted.
inline constexpr const char* kProtocolHasTestsText =
    " protocol has tests in the database. Please remove these tests first.";

// Adds to the groups and persons everything this program stores: each
// person's tests (their bouts loaded on request), the protocols, the test
// setups and the test settings (read on request), and keeps the file's
// SoftwareVersion and TestReferences rows for this program.
//
// Cached tests and protocols keep their addresses until that very record is
// deleted or the caches are rebuilt: adding, moving or deleting one never
// moves another, so windows may hold on to them in between.
class CQelBDataManager final : public CBaseQelDataManager {
public:
    // The program-wide manager: created empty on first use, bound at start-up
    // with SetDatabase, destroyed with its connection at program end.
    static CQelBDataManager& Instance();

    // A manager fully loaded from an open connection, which it owns.
    explicit CQelBDataManager(std::unique_ptr<CaQelDatabase> database);
    ~CQelBDataManager() = default;

    bool CanRemovePerson(CQelPerson& person) override;
    void Reload() override;
    std::int32_t CountTests() override;

    // Records are edited in place, as GetGroups says.
    std::list<CQelProtocol>& GetProtocols() { return protocols_; }
    const std::list<CQelProtocol>& GetProtocols() const { return protocols_; }
    std::list<CQelTestSetup>& GetTestSetups() { return testSetups_; }
    const std::list<CQelTestSetup>& GetTestSetups() const { return testSetups_; }

    // The person's cached tests; an empty list is made on first request.
    std::list<CQelTest>& GetTests(CQelPerson& person);
    // Drops the tests cached for a person object the manager does not hold
    // (one that a run read from the file itself), before the object goes.
    void ForgetTestsOf(const CQelPerson& person);
    // Replaces the test's bouts by the stored ones.
    int LoadBouts(CQelTest& test);
    // The same for many tests, reading the bouts table once.
    int LoadBouts(const std::vector<CQelTest*>& tests);
    // The same again, each test handed to ready as soon as its bouts are
    // read, so that the caller can let them go while the pass goes on; a
    // test whose bouts lie apart in the file is handed over with the first
    // of them only and put in apart, to be read again (LoadBouts) once the
    // caller is done with it (CQelBoutDataCtrl::StreamTestsBouts).
    int StreamBouts(const std::vector<CQelTest*>& tests, const std::function<void(CQelTest&)>& ready,
                    std::vector<CQelTest*>& apart);
    // Stores the test with its bouts, all or nothing, and caches a copy in
    // its person's list; null, with nothing stored or cached, on failure.
    // A test without Created is dated now, unless created says otherwise.
    // Its person, and its protocol when it is one of this manager's, are
    // stored again first when another copy removed them meanwhile
    // (KeepPersonStored, KeepProtocolStored).
    CQelTest* AddTest(CQelTest& test, CreatedOnInsert created = CreatedOnInsert::NowWhenZero);
    // Stores a test merged from stored tests as AddTest does, but only while
    // each of them is still the very test this copy holds, under the merged
    // test's person: a merge of tests another copy removed would write them
    // back from the cache, and give the merged test the ID and Created of one
    // of them, and one another copy assigned to another person is his ride.
    // Null, with the user told, when one is not.
    CQelTest* AddMergedTest(CQelTest& merged, const std::vector<CQelTest*>& singles);
    // Writes what an edit changed: only the fields in which the test differs
    // from before, the test as it was before the edit, so that what another
    // copy changed meanwhile in the other fields stays; nothing when none
    // differs. Only an assignment writes the test's person: the test then
    // refers to another person than before does, and the test object itself
    // moves from that person's list to the list of the person it now refers
    // to. A person given the test, or a protocol given it, that another copy
    // removed meanwhile is stored again first.
    bool UpdateTest(CQelTest& test, const CQelTest& before);
    // Deletes the test and all its bout rows, loaded or not, but only while
    // the file holds the very test under the person the user saw it under:
    // nothing is deleted, and the user is told, when another copy has
    // assigned it to another person or removed it and a newer test has
    // taken its ID. A test another copy removed already counts as deleted.
    bool DeleteTest(CQelTest& test);
    // Drops a cached test whose row a rolled-back transaction took away
    // again; writes nothing.
    using CBaseQelDataManager::ForgetRolledBack;
    void ForgetRolledBack(CQelTest& test);
    bool TestExists(const CQelTest& test);
    // Whether the test's row is still the very row it was read from or
    // stored as (its ID with its Created). A test another copy removed is
    // told to the user, as the writes on it are, with what has not been done
    // for it, and answers false; a look that fails counts as there, so the
    // caller goes on as before.
    bool TestStillStored(const CQelTest& test, const std::string& notDone);

    // Null, with nothing cached, when the protocol was not stored.
    CQelProtocol* AddProtocol(CQelProtocol& protocol);
    // Writes what an edit changed, as UpdateTest does: into the row of the
    // cached protocol the edited values were copied from, only the values in
    // which they differ from it, so that what another copy changed meanwhile
    // in the others stays; then the edited values into that protocol. When
    // another copy removed the row meanwhile (a newer protocol may have its
    // ID), the protocol is stored again with them (a new ID and Created) and
    // the user told.
    bool UpdateProtocol(CQelProtocol& protocol, const CQelProtocol& edited);
    // Callers delete only protocols no stored test uses (CountProtocolTests is
    // 0); a cached test that still points at it is left without protocol. A
    // protocol that a stored test came to use since (another copy's) stays,
    // and the user is told that it has tests.
    // Only the very row goes: a protocol that another copy removed already
    // may have left its ID to a newer one, which stays.
    bool DeleteProtocol(CQelProtocol& protocol);
    bool ProtocolExists(const CQelProtocol& protocol);
    // The stored tests of the protocol; none once another copy removed it,
    // since the tests under its ID are then a newer protocol's.
    std::int32_t CountProtocolTests(const CQelProtocol& protocol);
    // Stored tests by protocol ID, for a list of every protocol; a protocol
    // without tests has no entry.
    std::map<std::int32_t, std::int32_t> CountTestsByProtocol();

    bool AddTestSetup(CQelTestSetup& setup);
    bool TestSetupExists(const CQelTestSetup& setup);

    // Both store the settings' person again first when another copy removed
    // it meanwhile (KeepPersonStored), and both write the person's one row,
    // adding it when the person has none in the file and replacing it when
    // he has, whatever the caller found when it last read.
    bool AddTestSettings(CQelTestSettings& settings);
    bool UpdateTestSettings(CQelTestSettings& settings);
    // What a read of a person's test settings found.
    enum class SettingsRead {
        Read,  // the person's row, read into the settings
        NoRow, // the person has none; the settings are unchanged
        // The person is no longer the one the caller holds: another copy
        // removed him, and his ID may be a newer person's now. Nothing is
        // read, as for a person without settings.
        PersonGone,
        // The file could not be read; the user has been told why. The
        // settings are not the person's: nothing may be written from them.
        Failed,
    };
    // Reads the row of the settings' person, but only while he is still the
    // very person the caller holds (his ID with his Created): both are looked
    // at in one read of the file, so that no copy can give his ID to another
    // in between.
    SettingsRead LoadTestSettings(CQelTestSettings& settings);
    bool TestSettingsExist(const CQelTestSettings& settings);

    // The probes above as a run that must not guess needs them: nothing
    // when the query failed.
    std::optional<bool> FindTest(const CQelTest& test);
    // What FindTest compares, of every stored test at once.
    std::optional<StoredTestKeys> ReadTestKeys();
    std::optional<bool> FindProtocol(const CQelProtocol& protocol);
    std::optional<bool> FindTestSetup(const CQelTestSetup& setup);
    // Whether the person has a test-settings row, whatever it holds.
    std::optional<bool> FindTestSettingsOf(const CQelPerson& person);
    // The protocols as the file holds them now, read as a reload reads them
    // but into a list of the caller's: the cache stays as it is.
    std::optional<std::list<CQelProtocol>> ReadProtocols();

    // The engine's result code (0 on success).
    int BeginTransaction();
    int EndTransaction();

protected:
    bool DeletePersonRows(CQelPerson& person) override;
    std::optional<bool> HoldsUnseenRowsOf(CQelPerson& person) override;
    void ForgetPerson(const CQelPerson& person) override;

private:
    CQelBDataManager() = default;

    // The start of what the user is told of a test that is no longer the one
    // this copy holds: another copy assigned it to another person (moved),
    // or removed it.
    static std::string TestChangedMeanwhile(const CQelTest& test, RecordRow row);

    // Makes sure, as KeepPersonStored does for a person, that the row of
    // one of this manager's protocols is still the very row it was read from
    // or stored as (none, or a record that a caller made on its own, is left
    // as it is). When another copy removed it, it is stored again from the
    // record (a new ID and Created, written into the cached protocol, which
    // every cached test of it follows) and the user told once the outermost
    // transaction committed. Runs in the caller's transaction, so that the
    // test the caller then stores under the protocol lands on a row that is
    // there.
    StoredRow KeepProtocolStored(const CQelProtocol* protocol);
    // The protocol stored anew, under the next free ID and with the current
    // time as Created, so that no copy that still holds the removed row
    // takes it for that one.
    bool StoreProtocolAgain(CQelProtocol& protocol);

    void RegisterSoftware();
    void UpgradeColumns();
    void LoadAllTests();
    // The number of tests in the cache.
    std::int32_t CachedTests() const;
    int Execute(const char* sql);
    bool WriteTestSettings(CQelTestSettings& settings);

    std::unique_ptr<CQelVersionDataCtrl> versionCtrl_;
    std::unique_ptr<CQelTestrefDataCtrl> testrefCtrl_;
    std::unique_ptr<CQelTestDataCtrl> testCtrl_;
    std::unique_ptr<CQelTestSettingsDataCtrl> testSettingsCtrl_;
    std::unique_ptr<CQelTestSetupDataCtrl> testSetupCtrl_;
    std::unique_ptr<CQelProtocolDataCtrl> protocolCtrl_;
    std::unique_ptr<CQelBoutDataCtrl> boutCtrl_;
    PersonTests tests_;
    // Stored tests of no loaded person, as the last full load found them;
    // nothing when that load failed.
    std::optional<std::int32_t> otherTests_;
    std::list<CQelTestSetup> testSetups_;
    std::list<CQelProtocol> protocols_;
};
