#pragma once

#include <optional>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "CQelPerson.h"
#include "CQelProtocol.h"
#include "CQelTest.h"
#include "CaQelDataCtrl.h"
#include "RecordRow.h"
#include "SqliteStatement.h"

// The tests of each person, as the data manager caches them; the key is the
// identity of a cached person object.
using PersonTests = std::map<const CQelPerson*, std::list<CQelTest>>;

// What FindTest compares: the person's ID, Created, and Supervisor and
// AdditionalInfo as the file stores their bytes.
using StoredTestKey = std::tuple<std::int32_t, double, std::string, std::string>;
using StoredTestKeys = std::set<StoredTestKey>;

// What an insert does with a test's Created of 0.
enum class CreatedOnInsert {
    // Dates the test now: a test just recorded.
    NowWhenZero,
    // Stores it as it is: a copy of another file's test, which the next
    // synchronisation must find again by its Created.
    AsItIs,
};

// The KorvelQVXTests table. Bouts live in their own table (CQelBoutDataCtrl).
class CQelTestDataCtrl final : public CaQelDataCtrl<CQelTest> {
public:
    // Creates the table when missing; on a table that was there already,
    // installs the change counter.
    explicit CQelTestDataCtrl(CaQelDatabase& database);

    // Gives the test the next free ID, and the current time as Created when it
    // has none. The test must belong to a person.
    bool Insert(CQelTest& test) override;
    bool Insert(CQelTest& test, CreatedOnInsert created);
    // Leaves the stored Created as it is.
    bool Update(CQelTest& test) override;
    // Whether an edit changed any column that UpdateEdited writes.
    static bool Edited(const CQelTest& test, const CQelTest& before);
    // Writes only the columns in which the test differs from before, the
    // test as it was before the edit: the person only when the test was
    // given to another one, the protocol only when it was changed. Nothing
    // when none differs; Created is never written.
    bool UpdateEdited(const CQelTest& test, const CQelTest& before);
    bool Delete(CQelTest& test) override;
    // What the file holds under the ID of the test as this copy read it
    // (JudgeRow; its owner is its person, its kind the protocol it holds).
    // Nothing when that could not be read.
    std::optional<RecordRow> Find(const CQelTest& test);
    // Whether that is still the test, under whatever person, by Find.
    std::optional<bool> IsStored(const CQelTest& test);

    // Whether the file holds a test of the person that is none of the tests
    // shown under him (each the very test, by JudgeRow): one another copy ran
    // for him or gave him. Nothing when the table could not be read.
    std::optional<bool> HoldsUnseenTestsOf(std::int32_t personID, const std::list<CQelTest>& shown);
    // Replaces the person's list in tests by the person's stored tests, by
    // name, pointing each at its protocol in protocols; leaves tests alone
    // when the person has none. 1, or 0 on failure.
    int LoadPersonTests(CQelPerson& person, PersonTests& tests, std::list<CQelProtocol>& protocols);
    // Every person's tests in one pass over the table (it has no index on
    // PersonID): each person of persons (by ID) gets the list that
    // LoadPersonTests would give it. Replaces tests only when the whole table
    // was read, and then sets rows to the number of rows, those of persons not
    // given included. 1, or 0 on failure.
    int LoadAllTests(const std::unordered_map<std::int32_t, CQelPerson*>& persons, PersonTests& tests,
                     std::list<CQelProtocol>& protocols, std::int32_t& rows);
    // Deletes every stored test of the person, cached or not.
    bool DeletePersonTests(std::int32_t personID);
    std::int32_t CountTests();
    std::int32_t CountProtocolTests(const CQelProtocol& protocol);
    // Whether any stored test names the protocol; nothing when the query failed.
    std::optional<bool> ProtocolHasTests(std::int32_t protocolID);
    // The number of stored tests of every protocol ID that has any, in one
    // pass; empty when the table cannot be read.
    std::map<std::int32_t, std::int32_t> CountTestsByProtocol();
    // Whether a row of the person has the test's Created, Supervisor and
    // AdditionalInfo (a test already copied by a synchronisation). A row
    // without Created has it 0, as the loads read it, so that a test without
    // one matches its copy on every later run.
    bool TestExists(const CQelTest& test, std::int32_t personID);
    // Nothing when the query failed.
    std::optional<bool> FindTest(const CQelTest& test, std::int32_t personID);
    // The key of every row FindTest can find, in one pass over the table
    // (rows with a NULL other than in Created, or a value of another type,
    // in one of the compared columns match no test, so they are left out);
    // nothing when the table cannot be read. A test is found when the set
    // holds KeyOf(test, personID).
    std::optional<StoredTestKeys> ReadTestKeys();
    static StoredTestKey KeyOf(const CQelTest& test, std::int32_t personID);
    int AddColumnIfMissing(const std::string& column, const std::string& type, const std::string& value);
    bool CreateTable();

private:
    static std::optional<std::int32_t> OwnerID(const CQelTest& test);
    // What a row of the test's keys (Created, ProtocolID, PersonID, in that
    // order) says against the test as read.
    RowFacts FactsOf(const SqliteStatement& row, const CQelTest& test);
};
