/*
 * Reads and writes the rows of the bouts table for tests: it inserts one row per bout under its
 * test's ID, deletes a test's or a person's rows, and turns rows back into bouts appended to
 * tests. Loading reads either one test's rows or every row once in rowid order, matched to the
 * given tests by ID; the streaming pass hands a test to the caller as soon as its run of rows
 * ends. Each row goes through AppendBout, and afterwards AddOwnLogBout turns a test left without
 * bouts but with its own fly-wheel log into one bout.
 */
#include "CQelBoutDataCtrl.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "CQelProtocol.h"
#include "QelSchema.h"
#include "QelTableAccess.h"

namespace {
// Kilograms for a bout stored without its own brake weight: the protocol's
// weight of the bout, in kilograms or as percent of the body weight. A bout
// beyond the protocol's list (a protocol shortened later, a foreign row)
// keeps 0.
double BrakeWeightFromProtocol(const CQelTest& test, std::int32_t executeNumber)
{
    // A negative execute number would turn into a huge index once cast to size_t, so it keeps 0.
    if (executeNumber < 0)
        return 0.0;
    // The protocol is not null here: AppendBout calls this only when the test has one.
    return BoutBrakeWeightKg(*test.GetProtocol(), static_cast<std::size_t>(executeNumber),
                             BodyWeightGrams(0.001 * test.GetPersonWeight()));
}
} // namespace

CQelBoutDataCtrl::CQelBoutDataCtrl(CaQelDatabase& database) : CaQelDataCtrl(database)
{
    // The table is made here so that every later statement of this object finds it.
    CreateMissingTable(database_, kBoutsTable, kCreateBouts);
}

bool CQelBoutDataCtrl::Insert(CQelBout& bout)
{
    // Read before the write so that the lambda binds it sixth, matching TestID's place in the
    // column list.
    const std::int32_t testID = bout.RequireTest().GetID();
    return Write(database_,
                 "INSERT INTO KorvelQVXBouts (ExecuteNumber, BrakeWeight, Duration, FlyWheelLog, HeartRateLog, TestID, "
                 "Created) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 [&](SqliteStatement& statement) {
                     statement.BindInt(bout.GetExecuteNumber())
                         .BindDouble(bout.GetBrakeWeight())
                         .BindInt(bout.GetDuration())
                         .BindBlob(EncodeLog(bout.GetFlyWheelLog()))
                         .BindBlob(EncodeLog(bout.GetHeartRateLog()))
                         .BindInt(testID)
                         .BindDouble(bout.GetCreated());
                 });
}

bool CQelBoutDataCtrl::Update(CQelBout&)
{
    return true;
}

bool CQelBoutDataCtrl::Delete(CQelBout& bout)
{
    const std::int32_t testID = bout.RequireTest().GetID();
    // Removes every row of the test, not only the row of this bout.
    return Write(database_, "DELETE FROM KorvelQVXBouts WHERE TestID = ?",
                 [&](SqliteStatement& statement) { statement.BindInt(testID); });
}

bool CQelBoutDataCtrl::DeletePersonBouts(std::int32_t personID)
{
    // The subquery finds the person's tests through the tests table, so this must run before those
    // test rows are deleted; afterwards it would match nothing.
    return Write(database_,
                 "DELETE FROM KorvelQVXBouts WHERE TestID IN (SELECT ID FROM KorvelQVXTests WHERE PersonID = ?)",
                 [&](SqliteStatement& statement) { statement.BindInt(personID); });
}

int CQelBoutDataCtrl::LoadTestBouts(CQelTest& test)
{
    const bool ran = ReadRows(
        database_, "Select * FROM KorvelQVXBouts WHERE TestID = ? ORDER BY rowid",
        [&](SqliteStatement& statement) { statement.BindInt(test.GetID()); },
        [&](const SqliteStatement& row) { AppendBout(test, row); });
    // Bouts appended before a failure stay on the test, and no own-log bout is added.
    if (!ran)
        return 0;
    AddOwnLogBout(test);
    return 1;
}

namespace {

// The tests of a one-pass read by their IDs, each test once.
std::unordered_multimap<std::int32_t, CQelTest*> TestsByID(const std::vector<CQelTest*>& tests)
{
    std::unordered_multimap<std::int32_t, CQelTest*> byID;
    byID.reserve(tests.size());
    std::unordered_set<const CQelTest*> listed;
    listed.reserve(tests.size());
    // The same pointer listed twice would otherwise get every row twice; two distinct tests with
    // one ID both stay and both take the rows.
    for (CQelTest* test : tests)
        if (listed.insert(test).second)
            byID.emplace(test->GetID(), test);
    return byID;
}

// Every row of the bouts table that "TestID = ?" can find for an ID of 32
// bits, in the order the rows were stored.
bool ReadAllBoutRows(CaQelDatabase& database, const RowReader& read)
{
    // Only integer IDs inside the 32-bit range pass, so ColumnInt never folds a larger or
    // non-integer TestID onto a listed test's ID.
    return ReadRows(database,
                    "Select * FROM KorvelQVXBouts WHERE typeof(TestID) = 'integer' AND "
                    "TestID BETWEEN -2147483648 AND 2147483647 ORDER BY rowid",
                    BindNothing, read);
}

// The place of TestID among the columns that AppendBout reads as 0 to 6.
constexpr int kTestIDColumn = 5;

} // namespace

int CQelBoutDataCtrl::LoadTestsBouts(const std::vector<CQelTest*>& tests)
{
    const std::unordered_multimap<std::int32_t, CQelTest*> byID = TestsByID(tests);
    const bool ran = ReadAllBoutRows(database_, [&](const SqliteStatement& row) {
        const auto [first, last] = byID.equal_range(row.ColumnInt(kTestIDColumn));
        for (auto it = first; it != last; ++it)
            AppendBout(*it->second, row);
    });
    if (!ran)
        return 0;
    // A test that rows filled is left as it is by AddOwnLogBout.
    for (CQelTest* test : tests)
        AddOwnLogBout(*test);
    return 1;
}

int CQelBoutDataCtrl::StreamTestsBouts(const std::vector<CQelTest*>& tests,
                                       const std::function<void(CQelTest&)>& ready, std::vector<CQelTest*>& apart)
{
    const std::unordered_multimap<std::int32_t, CQelTest*> byID = TestsByID(tests);
    std::unordered_set<const CQelTest*> handed;
    handed.reserve(byID.size());
    std::unordered_set<const CQelTest*> noted;
    // The tests of the row before, which still take rows.
    std::vector<CQelTest*> open;
    // Its start value never matters: an empty open forces a lookup on the first row.
    std::int32_t openID = 0;
    auto handOver = [&] {
        for (CQelTest* test : open) {
            handed.insert(test);
            ready(*test);
        }
        open.clear();
    };
    const bool ran = ReadAllBoutRows(database_, [&](const SqliteStatement& row) {
        const std::int32_t id = row.ColumnInt(kTestIDColumn);
        // For TestIDs 7, 7, 9, 7, the row of 9 hands test 7 over; the last row finds test 7
        // handed, so test 7 goes into apart once and that row is not appended.
        if (open.empty() || id != openID) {
            handOver();
            openID = id;
            const auto [first, last] = byID.equal_range(id);
            for (auto it = first; it != last; ++it) {
                if (!handed.contains(it->second))
                    open.push_back(it->second);
                else if (noted.insert(it->second).second)
                    apart.push_back(it->second);
            }
        }
        for (CQelTest* test : open)
            AppendBout(*test, row);
    });
    if (!ran)
        return 0;
    handOver();
    // Tests without any row are handed over here, each once, in the map's unspecified order.
    for (const auto& [id, test] : byID) {
        if (handed.contains(test))
            continue;
        AddOwnLogBout(*test);
        ready(*test);
    }
    return 1;
}

void CQelBoutDataCtrl::AppendBout(CQelTest& test, const SqliteStatement& row)
{
    CQelBout bout(&test);
    bout.SetExecuteNumber(row.ColumnInt(0));
    bout.SetBrakeWeight(row.ColumnDouble(1));
    bout.SetDuration(row.ColumnInt(2));
    bout.SetFlyWheelLog(ColumnLog(row, 3));
    bout.SetHeartRateLog(ColumnLog(row, 4));
    // A stored weight of 0, which AddColumnIfMissing gives older rows, counts as missing.
    if (bout.GetBrakeWeight() == 0 && test.GetProtocol())
        bout.SetBrakeWeight(BrakeWeightFromProtocol(test, bout.GetExecuteNumber()));
    const double created = row.ColumnDouble(6);
    // A Created of 0 likewise falls back to the test's own.
    bout.SetCreated(created != 0 ? created : test.GetCreated());
    test.AddBout(std::move(bout));
}

void CQelBoutDataCtrl::AddOwnLogBout(CQelTest& test)
{
    // Only a test that no row filled and that has its own fly-wheel log gets the single bout.
    if (!test.GetBouts().empty() || test.GetFlyWheelLog().empty())
        return;
    CQelBout bout(&test);
    bout.SetExecuteNumber(0);
    bout.SetBrakeWeight(test.GetBrakeWeight() * 0.001);
    bout.SetDuration(test.GetTestDuration());
    bout.SetFlyWheelLog(test.GetFlyWheelLog());
    bout.SetHeartRateLog(test.GetHeartRateLog());
    bout.SetCreated(test.GetCreated());
    test.AddBout(std::move(bout));
}

int CQelBoutDataCtrl::AddColumnIfMissing(const std::string& column, const std::string& type)
{
    // The default of "0" is what AppendBout later treats as a missing brake weight or Created.
    return ::AddColumnIfMissing(database_, kBoutsTable, column, type, "0");
}

bool CQelBoutDataCtrl::CreateTable()
{
    return ::CreateTable(database_, kCreateBouts);
}
