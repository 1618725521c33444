/*
 * Stores tests in the KorvelQVXTests table, each tied to a person by PersonID and optionally to a
 * protocol by ProtocolID, where 0 means none. Writes bind the shared value columns through
 * BindTestValues; reads build tests with ReadTest, which looks ProtocolID up in an index of the
 * caller's protocol list. Bulk loading reads rows in stored order and sorts each person's tests in
 * memory with NameKey, matching ORDER BY Name, ID. Find, FactsOf and HoldsUnseenTestsOf feed
 * RowFacts to the shared row judging, and ReadTestKeys with KeyOf give keys that match tests by
 * person, Created and texts.
 */
#include "CQelTestDataCtrl.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "DateTime.h"
#include "EditedColumns.h"
#include "QelSchema.h"
#include "QelTableAccess.h"
#include "Windows1252.h"

namespace {
// Sampling variable × 10 000 of the ergometers that stored 1 (one magnet).
constexpr std::int32_t kOneMagnetSampling = 2692;

// 0 stands for no protocol; ReadTest turns a stored 0 back into no protocol.
std::int32_t ProtocolID(const CQelTest& test)
{
    return test.GetProtocol() ? test.GetProtocol()->GetID() : 0;
}

// The order, Name through SamplingMagnets, matches the INSERT's columns after Created and the
// UPDATE's after PersonID; both statements depend on it.
void BindTestValues(SqliteStatement& statement, const CQelTest& test)
{
    statement.BindText(test.GetName())
        .BindText(test.GetSupervisor())
        .BindText(test.GetAdditionalInfo())
        .BindDouble(test.GetPersonWeight())
        .BindInt(test.GetBrakeWeight())
        .BindInt(test.GetTestDuration())
        .BindBlob(EncodeLog(test.GetFlyWheelLog()))
        .BindBlob(EncodeLog(test.GetHeartRateLog()))
        .BindInt(test.GetInertia() ? 1 : 0)
        .BindInt(ProtocolID(test))
        .BindInt(test.GetSamplingMagnets());
}

// Indexes into a "Select *" row, following the INSERT's column order: ID 0, PersonID 1, Created 2,
// Name 3, up to SamplingMagnets 13.
constexpr int kPersonIDColumn = 1;
constexpr int kCreatedColumn = 2;
constexpr int kProtocolIDColumn = 12;

// What the test holds of its own: every column but the records it refers to.
const std::vector<EditableColumn<CQelTest>>& ValueColumns()
{
    // Leaves out ID, Created, PersonID and ProtocolID; FactsOf compares a stored row over only
    // these, since the references are judged on their own.
    static const std::vector<EditableColumn<CQelTest>> columns = {
        FieldColumn("Name", &CQelTest::GetName),
        FieldColumn("Supervisor", &CQelTest::GetSupervisor),
        FieldColumn("AdditionalInfo", &CQelTest::GetAdditionalInfo),
        FieldColumn("PersonWeight", &CQelTest::GetPersonWeight),
        FieldColumn("BrakeWeight", &CQelTest::GetBrakeWeight),
        FieldColumn("TestDuration", &CQelTest::GetTestDuration),
        FieldColumn("FlyWheelLog", &CQelTest::GetFlyWheelLog),
        FieldColumn("HeartRateLog", &CQelTest::GetHeartRateLog),
        FieldColumn("Inertia", &CQelTest::GetInertia),
        FieldColumn("SamplingMagnets", &CQelTest::GetSamplingMagnets),
    };
    return columns;
}

const std::vector<EditableColumn<CQelTest>>& EditableColumns()
{
    // The person and the protocol are the records the test refers to, told
    // apart by identity: one stored again under a new ID is still the same.
    static const std::vector<EditableColumn<CQelTest>> columns = [] {
        // Pointers are compared, not IDs, so pointing at another person or protocol object counts
        // as a change even when the IDs are equal; binding PersonID requires a person.
        std::vector<EditableColumn<CQelTest>> all = {
            {"PersonID",
             [](const CQelTest& test, const CQelTest& before) { return test.GetPerson() != before.GetPerson(); },
             [](SqliteStatement& statement, const CQelTest& test) { statement.BindInt(test.RequirePerson().GetID()); }},
            {"ProtocolID",
             [](const CQelTest& test, const CQelTest& before) { return test.GetProtocol() != before.GetProtocol(); },
             [](SqliteStatement& statement, const CQelTest& test) { statement.BindInt(ProtocolID(test)); }},
        };
        // The two reference columns come first, followed by every value column.
        all.insert(all.end(), ValueColumns().begin(), ValueColumns().end());
        return all;
    }();
    return columns;
}

using ProtocolsByID = std::unordered_map<std::int32_t, const CQelProtocol*>;

// The map points into the caller's list; for a duplicate ID the first protocol stays, as
// try_emplace does not replace.
ProtocolsByID IndexProtocols(const std::list<CQelProtocol>& protocols)
{
    ProtocolsByID byID;
    for (const CQelProtocol& protocol : protocols)
        byID.try_emplace(protocol.GetID(), &protocol);
    return byID;
}

// The test's fields from a row; the test's person is set already.
void ReadTest(const SqliteStatement& row, CQelTest& test, const ProtocolsByID& protocols)
{
    // PersonID (column 1) is not read here, because the caller has already set the person.
    test.SetID(row.ColumnInt(0));
    test.SetCreated(row.ColumnDouble(kCreatedColumn));
    test.SetName(row.ColumnText(3));
    test.SetSupervisor(row.ColumnText(4));
    test.SetAdditionalInfo(row.ColumnText(5));
    test.SetPersonWeight(row.ColumnDouble(6));
    // BrakeWeight is read as a double and passed through TruncateToInt32 instead of being read as
    // an int.
    test.SetBrakeWeight(TruncateToInt32(row.ColumnDouble(7)));
    test.SetTestDuration(row.ColumnInt(8));
    test.SetInertia(row.ColumnInt(11) != 0);
    // An ID of 0, or one missing from the index, leaves the protocol as the test was constructed;
    // FactsOf passes an empty index, so no protocol is ever set there.
    const std::int32_t protocolID = row.ColumnInt(kProtocolIDColumn);
    if (protocolID != 0) {
        const auto found = protocols.find(protocolID);
        if (found != protocols.end())
            test.SetProtocol(found->second);
    }
    test.SetFlyWheelLog(ColumnLog(row, 9));
    test.SetHeartRateLog(ColumnLog(row, 10));
    const std::int32_t magnets = row.ColumnInt(13);
    // Example: a stored 1 becomes 2692, while 0 or any other value is kept as stored.
    test.SetSamplingMagnets(magnets == 1 ? kOneMagnetSampling : magnets);
}

// The order of ORDER BY Name, ID: NULL first, then numbers by value, then
// text and then blobs by their stored bytes (the binary collation), ties by
// ID. Read before any other access to the name converts its type.
using StoredNameKey = std::tuple<int, double, std::string, std::int32_t>;

// Tuples compare by kind first (0 NULL, 1 number, 2 text, 3 blob), then by value, then by ID; e.g.
// NULL with ID 9, "a" with ID 2 and "b" with ID 4 sort as 9, 2, 4. std::string compares its chars
// as unsigned bytes, the same byte order the binary collation uses.
StoredNameKey NameKey(const SqliteStatement& row)
{
    constexpr int kNameColumn = 3;
    switch (row.ColumnType(kNameColumn)) {
    case SqliteStatement::ColumnKind::Null:
        return {0, 0.0, {}, row.ColumnInt(0)};
    case SqliteStatement::ColumnKind::Number:
        return {1, row.ColumnDouble(kNameColumn), {}, row.ColumnInt(0)};
    case SqliteStatement::ColumnKind::Text:
        return {2, 0.0, row.ColumnUtf8(kNameColumn), row.ColumnInt(0)};
    case SqliteStatement::ColumnKind::Blob:
        break;
    }
    // Reached only for blobs; the bytes are copied into a string so they compare byte by byte yet
    // rank after all text.
    const std::vector<unsigned char> bytes = row.ColumnBlob(kNameColumn);
    return {3, 0.0, std::string(bytes.begin(), bytes.end()), row.ColumnInt(0)};
}

// Keeps the first column of the last row read; with no row or a failed read the result is 0, so a
// failure looks like an empty count.
std::int32_t Count(CaQelDatabase& database, const char* sql, const StatementBinder& bind)
{
    std::int32_t count = 0;
    ReadRows(database, sql, bind, [&](const SqliteStatement& row) { count = row.ColumnInt(0); });
    return count;
}
} // namespace

CQelTestDataCtrl::CQelTestDataCtrl(CaQelDatabase& database) : CaQelDataCtrl(database)
{
    // The change counter is installed only when CreateMissingTable returns false.
    if (!CreateMissingTable(database_, kTestsTable, kCreateTests))
        database_.InstallChangeCounter(kTestsTable);
}

bool CQelTestDataCtrl::Insert(CQelTest& test)
{
    // The one-argument insert fills in the current time when Created is 0.
    return Insert(test, CreatedOnInsert::NowWhenZero);
}

bool CQelTestDataCtrl::Insert(CQelTest& test, CreatedOnInsert created)
{
    // Read once before the insert; the test must have a person.
    const std::int32_t personID = test.RequirePerson().GetID();
    return InsertWithNextID(database_,
                            "INSERT INTO KorvelQVXTests (ID, PersonID, Created, Name, Supervisor, AdditionalInfo, "
                            "PersonWeight, BrakeWeight, TestDuration, FlyWheelLog, HeartRateLog, Inertia, ProtocolID, "
                            "SamplingMagnets) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                            "KorvelQVXTests", [&](SqliteStatement& statement, std::int32_t id) {
                                test.SetID(id);
                                // With the other CreatedOnInsert choice, Created is stored as it
                                // is, even when it is 0.
                                if (created == CreatedOnInsert::NowWhenZero && test.GetCreated() == 0)
                                    test.SetCreated(Now());
                                statement.BindInt(test.GetID()).BindInt(personID).BindDouble(test.GetCreated());
                                BindTestValues(statement, test);
                            });
}

bool CQelTestDataCtrl::Update(CQelTest& test)
{
    const std::int32_t personID = test.RequirePerson().GetID();
    // Created is not in the SET list, so Update never changes it, unlike the protocol's Update.
    return Write(database_,
                 "UPDATE KorvelQVXTests SET PersonID = ?, Name = ?, Supervisor = ?, AdditionalInfo = ?, "
                 "PersonWeight = ?, BrakeWeight = ?, TestDuration = ?, FlyWheelLog = ?, HeartRateLog = ?, Inertia = ?, "
                 "ProtocolID = ?, SamplingMagnets = ? WHERE ID = ?",
                 [&](SqliteStatement& statement) {
                     statement.BindInt(personID);
                     BindTestValues(statement, test);
                     statement.BindInt(test.GetID());
                 });
}

bool CQelTestDataCtrl::Edited(const CQelTest& test, const CQelTest& before)
{
    return AnyColumnDiffers(EditableColumns(), test, before);
}

bool CQelTestDataCtrl::UpdateEdited(const CQelTest& test, const CQelTest& before)
{
    // The row is addressed by the edited test's ID, whereas the protocol version uses before's ID.
    return UpdateEditedColumns(database_, kTestsTable, EditableColumns(), test, before, test.GetID());
}

bool CQelTestDataCtrl::Delete(CQelTest& test)
{
    return Write(database_, "DELETE FROM KorvelQVXTests WHERE ID = ?",
                 [&](SqliteStatement& statement) { statement.BindInt(test.GetID()); });
}

std::optional<RecordRow> CQelTestDataCtrl::Find(const CQelTest& test)
{
    // Reads only the three columns that FactsOf uses; OwnerID gives the person that the stored
    // PersonID is compared with.
    return FindRecordRow(database_, "SELECT Created, ProtocolID, PersonID FROM KorvelQVXTests WHERE ID = ?",
                         test.GetID(), test.GetCreated(), OwnerID(test),
                         [&](const SqliteStatement& row) { return FactsOf(row, test); });
}

std::optional<bool> CQelTestDataCtrl::IsStored(const CQelTest& test)
{
    return StillStored(Find(test));
}

std::optional<std::int32_t> CQelTestDataCtrl::OwnerID(const CQelTest& test)
{
    // Empty when the test has no person.
    return test.GetPerson() != nullptr ? std::optional(test.GetPerson()->GetID()) : std::nullopt;
}

RowFacts CQelTestDataCtrl::FactsOf(const SqliteStatement& row, const CQelTest& test)
{
    // A test keeps the protocol it was run or merged with; only one without
    // gets one later. A protocol this copy does not know tells nothing.
    const bool sameProtocol = test.GetProtocol() == nullptr || row.ColumnInt(1) == ProtocolID(test);
    return RowFacts{row.ColumnDouble(0),
                    [this, &test] {
                        // The stored row is read into a test of the same person with an empty
                        // protocol index, and only ValueColumns are compared, so the references
                        // play no part in this check.
                        return RowHoldsColumns(database_, "SELECT * FROM KorvelQVXTests WHERE ID = ?", ValueColumns(),
                                               test, CQelTest(test.GetPerson()),
                                               [](const SqliteStatement& stored, CQelTest& values) {
                                                   ReadTest(stored, values, {});
                                               });
                    },
                    sameProtocol, row.ColumnInt(2)};
}

// A stored row of the person counts as seen only when some shown test has its ID and JudgeRow
// calls that row Held; any other row, whether new or changed, makes the answer true.
std::optional<bool> CQelTestDataCtrl::HoldsUnseenTestsOf(std::int32_t personID, const std::list<CQelTest>& shown)
{
    bool unseen = false;
    bool judgedAll = true;
    const bool read = ReadRows(
        database_, "SELECT Created, ProtocolID, PersonID, ID FROM KorvelQVXTests WHERE PersonID = ?",
        [&](SqliteStatement& statement) { statement.BindInt(personID); },
        [&](const SqliteStatement& row) {
            const std::int32_t id = row.ColumnInt(3);
            // find_if moves on past a test with the right ID that is not Held, so a later shown
            // test with the same ID can still match.
            const auto seen = std::find_if(shown.begin(), shown.end(), [&](const CQelTest& test) {
                if (test.GetID() != id)
                    return false;
                const std::optional<RecordRow> judged = JudgeRow(FactsOf(row, test), test.GetCreated(), personID);
                // A single judgement that cannot be made makes the whole answer unknown, even when
                // an unseen row was found.
                judgedAll = judgedAll && judged.has_value();
                return judged == RecordRow::Held;
            });
            unseen = unseen || seen == shown.end();
        });
    // A failed read or any unknown judgement gives nothing; a person with no stored tests gives
    // false.
    if (!read || !judgedAll)
        return std::nullopt;
    return unseen;
}

int CQelTestDataCtrl::LoadPersonTests(CQelPerson& person, PersonTests& tests, std::list<CQelProtocol>& protocols)
{
    const ProtocolsByID byID = IndexProtocols(protocols);
    std::list<CQelTest> loaded;
    // Rows go into a local list, so tests changes only after a successful read.
    const bool ran = ReadRows(
        database_, "Select * FROM KorvelQVXTests WHERE PersonID = ? ORDER BY Name ASC",
        [&](SqliteStatement& statement) { statement.BindInt(person.GetID()); },
        [&](const SqliteStatement& row) { ReadTest(row, loaded.emplace_back(&person), byID); });
    if (!ran)
        return 0;
    // When no test is read, tests is left as it was, including any entry this person already had.
    if (!loaded.empty())
        tests[&person] = std::move(loaded);
    return 1;
}

int CQelTestDataCtrl::LoadAllTests(const std::unordered_map<std::int32_t, CQelPerson*>& persons, PersonTests& tests,
                                   std::list<CQelProtocol>& protocols, std::int32_t& rows)
{
    const ProtocolsByID byID = IndexProtocols(protocols);
    // Read in stored order: the file sorting whole rows with their logs by
    // name would spill them to temporary files. Each person's few tests are
    // put in that order afterwards.
    struct PersonRows {
        std::list<CQelTest> Tests;
        std::vector<std::pair<StoredNameKey, std::list<CQelTest>::iterator>> Order;
    };
    std::unordered_map<CQelPerson*, PersonRows> rowsOf;
    rowsOf.reserve(persons.size());
    std::int32_t read = 0;
    // Every row counts in read, also rows whose PersonID is not in persons, which are skipped.
    const bool ran = ReadRows(database_, "Select * FROM KorvelQVXTests", BindNothing, [&](const SqliteStatement& row) {
        ++read;
        const auto person = persons.find(row.ColumnInt(kPersonIDColumn));
        if (person == persons.end())
            return;
        // Taken before ReadTest reads the name as text, which would convert the column's type and
        // change the key.
        StoredNameKey key = NameKey(row);
        PersonRows& own = rowsOf[person->second];
        ReadTest(row, own.Tests.emplace_back(person->second), byID);
        // The iterator stays valid because list nodes do not move when others are appended.
        own.Order.emplace_back(std::move(key), std::prev(own.Tests.end()));
    });
    if (!ran)
        return 0;
    PersonTests loaded;
    for (auto& [person, own] : rowsOf) {
        // Keys end in the ID, so two rows tie only when their IDs are equal, and the unstable
        // std::sort still gives a fixed order.
        std::sort(own.Order.begin(), own.Order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::list<CQelTest>& sorted = loaded[person];
        for (const auto& entry : own.Order)
            sorted.splice(sorted.end(), own.Tests, entry.second);
    }
    // tests and rows change only after a successful read; persons without tests get no entry.
    tests.swap(loaded);
    rows = read;
    return 1;
}

bool CQelTestDataCtrl::DeletePersonTests(std::int32_t personID)
{
    return Write(database_, "DELETE FROM KorvelQVXTests WHERE PersonID = ?",
                 [&](SqliteStatement& statement) { statement.BindInt(personID); });
}

std::int32_t CQelTestDataCtrl::CountTests()
{
    // Also 0 when the query fails.
    return Count(database_, "SELECT COUNT(*) as 'Amount' FROM KorvelQVXTests", BindNothing);
}

std::int32_t CQelTestDataCtrl::CountProtocolTests(const CQelProtocol& protocol)
{
    return Count(database_, "SELECT COUNT(*) as 'Amount' FROM KorvelQVXTests WHERE ProtocolID = ?",
                 [&](SqliteStatement& statement) { statement.BindInt(protocol.GetID()); });
}

std::optional<bool> CQelTestDataCtrl::ProtocolHasTests(std::int32_t protocolID)
{
    // LIMIT 1 lets the query stop at the first matching test; nothing when the query failed.
    return FindRow(database_, "SELECT ID FROM KorvelQVXTests WHERE ProtocolID = ? LIMIT 1",
                   [&](SqliteStatement& statement) { statement.BindInt(protocolID); });
}

std::map<std::int32_t, std::int32_t> CQelTestDataCtrl::CountTestsByProtocol()
{
    std::map<std::int32_t, std::int32_t> counts;
    // Tests stored with ProtocolID 0 are counted under key 0; the map stays empty after a failed
    // read.
    ReadRows(database_, "SELECT ProtocolID, COUNT(*) FROM KorvelQVXTests GROUP BY ProtocolID", BindNothing,
             [&](const SqliteStatement& row) { counts[row.ColumnInt(0)] = row.ColumnInt(1); });
    return counts;
}

bool CQelTestDataCtrl::TestExists(const CQelTest& test, std::int32_t personID)
{
    // A failed query counts as no such test.
    return FindTest(test, personID).value_or(false);
}

std::optional<bool> CQelTestDataCtrl::FindTest(const CQelTest& test, std::int32_t personID)
{
    // IFNULL lets a stored NULL Created match a test whose Created is 0; the two texts must match
    // exactly.
    return FindRow(database_,
                   "Select * FROM KorvelQVXTests WHERE PersonID = ? AND IFNULL(Created, 0) = ? AND Supervisor = ? AND "
                   "AdditionalInfo = ?",
                   [&](SqliteStatement& statement) {
                       statement.BindInt(personID)
                           .BindDouble(test.GetCreated())
                           .BindText(test.GetSupervisor())
                           .BindText(test.GetAdditionalInfo());
                   });
}

std::optional<StoredTestKeys> CQelTestDataCtrl::ReadTestKeys()
{
    StoredTestKeys keys;
    // The WHERE keeps only rows whose values fit a key: an integer PersonID in the 32-bit range, a
    // numeric or NULL Created, and text in both strings; other rows are left out rather than
    // failing the read.
    const bool read =
        ReadRows(database_,
                 "SELECT PersonID, Created, Supervisor, AdditionalInfo FROM KorvelQVXTests "
                 "WHERE typeof(PersonID) = 'integer' AND PersonID BETWEEN -2147483648 AND 2147483647 "
                 "AND typeof(Created) IN ('integer', 'real', 'null') "
                 "AND typeof(Supervisor) = 'text' AND typeof(AdditionalInfo) = 'text'",
                 BindNothing, [&](const SqliteStatement& row) {
                     keys.emplace(row.ColumnInt(0), row.ColumnDouble(1), row.ColumnUtf8(2), row.ColumnUtf8(3));
                 });
    if (!read)
        return std::nullopt;
    return keys;
}

StoredTestKey CQelTestDataCtrl::KeyOf(const CQelTest& test, std::int32_t personID)
{
    // The texts go through Windows1252::FromUtf8, giving a key of the same shape as those
    // ReadTestKeys collects.
    return {personID, test.GetCreated(), Windows1252::FromUtf8(test.GetSupervisor()),
            Windows1252::FromUtf8(test.GetAdditionalInfo())};
}

int CQelTestDataCtrl::AddColumnIfMissing(const std::string& column, const std::string& type, const std::string& value)
{
    // Forwards to the free helper for the tests table and returns its result unchanged.
    return ::AddColumnIfMissing(database_, kTestsTable, column, type, value);
}

bool CQelTestDataCtrl::CreateTable()
{
    return ::CreateTable(database_, kCreateTests);
}
