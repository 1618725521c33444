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
    CQelTest* AddTest(CQelTest& test);
    // Writes the test. With a previous person, the test object itself moves
    // from that person's list to the list of the person it now refers to.
    // The flag has no effect.
    bool UpdateTest(CQelTest& test, bool flag, CQelPerson* previousPerson);
    // Deletes the test and all its bout rows, loaded or not.
    bool DeleteTest(CQelTest& test);
    // Drops a cached test whose row a rolled-back transaction took away
    // again; writes nothing.
    using CBaseQelDataManager::ForgetRolledBack;
    void ForgetRolledBack(CQelTest& test);
    bool TestExists(const CQelTest& test);
    // Whether the test's row is still the very row it was read from or
    // stored as (its ID with its Created). A test another copy removed is
    // told to the user, as the writes on it are, and answers false; a look
    // that fails counts as there, so the caller goes on as before.
    bool TestStillStored(const CQelTest& test);

    // Null, with nothing cached, when the protocol was not stored.
    CQelProtocol* AddProtocol(CQelProtocol& protocol);
    bool UpdateProtocol(CQelProtocol& protocol);
    // Callers delete only protocols no stored test uses (CountProtocolTests is
    // 0); a cached test that still points at it is left without protocol.
    bool DeleteProtocol(CQelProtocol& protocol);
    bool ProtocolExists(const CQelProtocol& protocol);
    std::int32_t CountProtocolTests(const CQelProtocol& protocol);
    // Stored tests by protocol ID, for a list of every protocol; a protocol
    // without tests has no entry.
    std::map<std::int32_t, std::int32_t> CountTestsByProtocol();

    bool AddTestSetup(CQelTestSetup& setup);
    bool TestSetupExists(const CQelTestSetup& setup);

    // Both store the settings' person again first when another copy removed
    // it meanwhile (KeepPersonStored).
    bool AddTestSettings(CQelTestSettings& settings);
    bool UpdateTestSettings(CQelTestSettings& settings);
    // False, with the settings unchanged, when the person has no row.
    bool LoadTestSettings(CQelTestSettings& settings);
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

    // The engine's result code (0 on success).
    int BeginTransaction();
    int EndTransaction();

protected:
    bool DeletePersonRows(CQelPerson& person) override;
    void ForgetPerson(const CQelPerson& person) override;

private:
    CQelBDataManager() = default;

    void RegisterSoftware();
    void UpgradeColumns();
    void LoadAllTests();
    // The number of tests in the cache.
    std::int32_t CachedTests() const;
    int Execute(const char* sql);
    // Inserts, or with update set updates, the person's row.
    bool WriteTestSettings(CQelTestSettings& settings, bool update);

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
