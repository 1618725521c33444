#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

#include <filesystem>
#include <memory>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "Exception.h"
#include "FileSizeLimit.h"
#include "NotificationRecorder.h"
#include "OldDatabaseFolder.h"
#include "OldDatabaseImport.h"
#include "ParadoxBlob.h"
#include "ParadoxTable.h"
#include "SqliteTestFile.h"
#include "TempDir.h"
#include "TestPersonFile.h"

namespace {

constexpr double kFirstOfMarch2005Noon = 38412.5;
const std::string kFlywheelBytes("\x10\x00\x00\x00\x20\x00\x01\x00\x7F\x7F", 10);
const std::string kHeartRateBytes("\xFF\xFF\x3C\x00\x40\x00\x01", 7);
const std::string kOutOfRange = "Field 'Weight' is out of range";
const std::string kPastTheEnd = "A record of the old table lies past the end of its file.";
const std::string kCannotBeRead = "The old table cannot be read: ";
const std::string kDamagedChain = "its header or its chain of blocks is damaged, as in a file cut short.";

// Where a table's header keeps its record size, header size and first block
// (each a little-endian 16-bit number), and the first block's pointer to the
// next one.
constexpr std::size_t kRecordSizeAt = 0x00;
constexpr std::size_t kHeaderSizeAt = 0x02;
constexpr std::size_t kBlockHeaderSize = 6;
constexpr std::size_t kBlockKilobytesAt = 0x05;
constexpr std::size_t kRecordCountAt = 0x06;
constexpr std::size_t kFileBlocksAt = 0x0C;
constexpr std::size_t kFirstBlockAt = 0x0E;

void PutLe16(std::string& bytes, std::size_t at, std::size_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

std::string ErrorConverting(const std::string& name, const std::string& reason)
{
    return "Error converting '" + name + "'-person content\n\n" + reason;
}

std::size_t Le16(const std::string& bytes, std::size_t at)
{
    const auto byte = [&bytes](std::size_t i) { return std::size_t{static_cast<unsigned char>(bytes[i])}; };
    return byte(at) | byte(at + 1) << 8;
}

// Damage to a table's header or block chain, each of which pxlib would
// trust: some made its open loop for ever, others made it read records from
// bytes the file does not hold.
struct HeaderDamage {
    const char* name;
    void (*apply)(std::string& table);
};

const HeaderDamage kHeaderDamage[] = {
    {"FirstBlockLeadsBackToItself", [](std::string& t) { PutLe16(t, Le16(t, kHeaderSizeAt), 1); }},
    {"ChainLeadsPastTheBlocks", [](std::string& t) { PutLe16(t, Le16(t, kHeaderSizeAt), 9); }},
    {"FirstBlockPastTheEnd",
     [](std::string& t) {
         PutLe16(t, kFileBlocksAt, 40);
         PutLe16(t, kFirstBlockAt, 40);
     }},
    {"MoreRecordsThanTheBlocksHold",
     [](std::string& t) { t[kRecordCountAt] = static_cast<char>(t[kRecordCountAt] + 1); }},
    {"NoBlockSize", [](std::string& t) { t[kBlockKilobytesAt] = 0; }},
    {"RecordLargerThanABlock", [](std::string& t) { PutLe16(t, kRecordSizeAt, 0xFFFF); }},
    {"HeaderLongerThanTheFile", [](std::string& t) { PutLe16(t, kHeaderSizeAt, t.size() + 1); }},
    {"CutInsideTheHeader", [](std::string& t) { t.resize(Le16(t, kHeaderSizeAt) / 2); }},
};

// An old test whose supervisor names the person it belongs to, so that a test
// that lands on another person shows.
OldTestRow TestOf(std::int64_t testID, std::int64_t personID, const std::string& owner, double day = 38412.5)
{
    return {testID, personID, day, owner, "", kFlywheelBytes, kHeartRateBytes};
}

class OldDatabaseImportTest : public ::testing::Test {
protected:
    OldDatabaseImportTest()
    {
        // The working file already holds the group that the old one repeats,
        // with the person that the old one repeats.
        Open();
        CQelGroup group;
        group.SetName("Sprinters");
        group.SetContactFirstName("Carl");
        group.SetContactLastName("Dahl");
        CQelGroup* stored = manager->AddGroup(group);
        CQelPerson person(stored);
        person.SetFirstName("Iris");
        person.SetLastName("Holm");
        person.SetSex("F");
        person.SetDateOfBirth(30000);
        manager->AddPerson(person);

        WriteOldGroups(old.Path(), {{1, "Runners", "Anna", "Berg"}, {2, "Sprinters", "Carl", "Dahl"}});
        WriteOldPersons(old.Path(), {{10, 1, "Eva", "Eklund", "F", 31000, 61500.7, 168},
                                     {11, 2, "Iris", "Holm", "F", 30000, 58000, 170},
                                     {12, 2, "Jon", "Ivarsson", "M", 29000, 80000, 185}});
        WriteOldSetups(old.Path(), {"Wingate 30"});
        WriteOldSettings(old.Path(), {{10, 42, 30}});
        WriteOldTests(old.Path(), {{100, 10, kFirstOfMarch2005Noon, "Tom", "first", kFlywheelBytes, kHeartRateBytes}});
    }

    void Open()
    {
        manager.reset();
        auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
        ASSERT_TRUE(database->Open(file.PathText()));
        manager = std::make_unique<CQelBDataManager>(std::move(database));
    }

    bool Import(bool withTests = true)
    {
        OldDatabaseImport import(
            *manager, [this](const std::string& text) { texts.push_back(text); },
            [this](int position, int maximum) { progress.emplace_back(position, maximum); });
        const bool done = import.ImportOldDatabase(old.Path().string() + "/", withTests);
        Open();
        return done;
    }

    std::int64_t Count(const std::string& table) { return file.QueryInt("SELECT COUNT(*) FROM " + table); }
    std::vector<std::int64_t> Counts()
    {
        return {Count("Groups"), Count("Persons"), Count("KorvelQVXTests"), Count("KorvelQVXTestSettings"),
                Count("KorvelQVXTestSetup")};
    }

    CQelPerson* Person(const std::string& lastName)
    {
        for (CQelGroup& group : manager->GetGroups())
            for (CQelPerson* person = group.GetFirstPerson(); person; person = group.GetNextPerson())
                if (person->GetLastName() == lastName)
                    return person;
        return nullptr;
    }

    // Every stored person as "group: first name", with the supervisors of the
    // person's tests and the seat height of the person's settings (0: none),
    // sorted.
    std::vector<std::string> Owners()
    {
        std::vector<std::string> owners;
        for (CQelGroup& group : manager->GetGroups())
            for (CQelPerson* person = group.GetFirstPerson(); person; person = group.GetNextPerson()) {
                std::string line = group.GetName() + ": " + person->GetFirstName() + " tests";
                for (const CQelTest& test : manager->GetTests(*person))
                    line += " " + test.GetSupervisor();
                CQelTestSettings settings(person);
                line += " seat " +
                        std::to_string(manager->LoadTestSettings(settings) == CQelBDataManager::SettingsRead::Read
                                           ? settings.GetSeatHeight()
                                           : 0);
                owners.push_back(line);
            }
        std::sort(owners.begin(), owners.end());
        return owners;
    }

    // The table file cut inside its first block: the first `whole` records
    // stay, the next one loses its second half, the rest are gone.
    void CutAfterRecords(const std::string& table, std::size_t whole)
    {
        const std::string bytes = old.Read(table);
        const std::size_t recordSize = Le16(bytes, kRecordSizeAt);
        const std::size_t firstRecord = Le16(bytes, kHeaderSizeAt) + kBlockHeaderSize;
        std::filesystem::resize_file(old / table, firstRecord + whole * recordSize + recordSize / 2);
    }

    // The table file without its last block and what follows it.
    void CutBeforeTheLastBlock(const std::string& table)
    {
        const std::string bytes = old.Read(table);
        const std::size_t blockSize = static_cast<unsigned char>(bytes[kBlockKilobytesAt]) * std::size_t{1024};
        const std::size_t blocks = Le16(bytes, kFileBlocksAt);
        ASSERT_GE(blocks, 2u) << table;
        std::filesystem::resize_file(old / table, Le16(bytes, kHeaderSizeAt) + (blocks - 1) * blockSize);
    }

    NotificationRecorder notes;
    SqliteTestFile file;
    TempDir old;
    std::unique_ptr<CQelBDataManager> manager;
    std::vector<std::string> texts;
    std::vector<std::pair<int, int>> progress;
};

} // namespace

TEST_F(OldDatabaseImportTest, CopiesEverythingOnceAndMapsEveryField)
{
    ASSERT_TRUE(Import());
    EXPECT_TRUE(notes.Texts().empty());
    // Groups: the repeated one is matched; persons: Iris is matched.
    EXPECT_EQ(Counts(), (std::vector<std::int64_t>{2, 3, 1, 1, 1}));
    EXPECT_EQ(texts, (std::vector<std::string>{"Groups", "Persons", "Persons", "Tests", "Tests"}));

    CQelPerson* eva = Person("Eklund");
    ASSERT_NE(eva, nullptr);
    EXPECT_EQ(eva->GetGroup()->GetName(), "Runners");
    EXPECT_EQ(eva->GetWeight(), 61500);
    EXPECT_EQ(eva->GetHeight(), 168);
    EXPECT_EQ(eva->GetDateOfBirth(), 31000);
    EXPECT_EQ(eva->GetEMail(), "person@example.org");
    EXPECT_EQ(Person("Ivarsson")->GetGroup()->GetName(), "Sprinters");

    std::list<CQelTest>& tests = manager->GetTests(*eva);
    ASSERT_EQ(tests.size(), 1u);
    CQelTest& test = tests.front();
    EXPECT_EQ(test.GetFlyWheelLog(), (FlyWheelLog{16, 0x10020}));
    EXPECT_EQ(test.GetHeartRateLog(), (HeartRateLog{-1, 60, 64}));
    EXPECT_EQ(test.GetCreated(), kFirstOfMarch2005Noon);
    EXPECT_EQ(test.GetName(), "1.3.2005 12:00:00");
    EXPECT_EQ(test.GetSupervisor(), "Tom");
    EXPECT_EQ(test.GetSamplingMagnets(), 2692);
    EXPECT_EQ(test.GetProtocol(), nullptr);
    EXPECT_EQ(manager->LoadBouts(test), 1);
    EXPECT_EQ(test.GetBouts().size(), 1u);

    CQelTestSettings settings(eva);
    ASSERT_EQ(manager->LoadTestSettings(settings), CQelBDataManager::SettingsRead::Read);
    EXPECT_EQ(settings.GetSeatHeight(), 42);
    EXPECT_EQ(settings.GetTestTime(), 30);
    EXPECT_DOUBLE_EQ(settings.GetPersonWeight(), 61.5);
    EXPECT_EQ(settings.GetStartFoot(), 1);

    ASSERT_TRUE(Import());
    EXPECT_EQ(Counts(), (std::vector<std::int64_t>{2, 3, 1, 1, 1}));
    EXPECT_TRUE(notes.Texts().empty());
}

TEST_F(OldDatabaseImportTest, WithoutTestsOrWithoutWatTableOnlyTheTestsStayOut)
{
    ASSERT_TRUE(Import(false));
    EXPECT_EQ(Counts(), (std::vector<std::int64_t>{2, 3, 0, 0, 0}));

    std::filesystem::remove(old / "WatTable.DB");
    ASSERT_TRUE(Import(true));
    EXPECT_EQ(Counts(), (std::vector<std::int64_t>{2, 3, 0, 1, 1}));
    EXPECT_TRUE(notes.Texts().empty());
}

TEST_F(OldDatabaseImportTest, TablesAreFoundInAnyLetterCaseAndMissingOnesFailTheImport)
{
    std::filesystem::rename(old / "GROUPS.DB", old / "groups.db");
    EXPECT_TRUE(ParadoxTable::Find(old.Path(), "GROUPS", "DB").has_value());

    std::filesystem::remove(old / "PERSONS.DB");
    EXPECT_FALSE(Import());
    std::filesystem::remove(old / "groups.db");
    EXPECT_FALSE(Import());
}

TEST_F(OldDatabaseImportTest, ADamagedBlobFileRollsTheGroupBackAndNamesThePerson)
{
    std::filesystem::resize_file(old / "WatTable.MB", 4096);
    ASSERT_TRUE(Import());
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{ErrorConverting(
                                 "Eva Eklund", "The blob file of the old table is damaged.")});
    // Groups and persons came in before; the group's tests and settings did not.
    EXPECT_EQ(Counts(), (std::vector<std::int64_t>{2, 3, 0, 0, 1}));
}

TEST_F(OldDatabaseImportTest, ARolledBackGroupLeavesNothingForTheGroupsAfterIt)
{
    // The second person of Runners is refused: the group goes back, and the
    // IDs that Runners and Eva had are free for the groups after it.
    file.Exec("CREATE TRIGGER refuse BEFORE INSERT ON Persons WHEN NEW.LastName = 'Refused' "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    WriteOldGroups(old.Path(), {{1, "Runners", "Anna", "Berg"}, {3, "Throwers", "Kai", "Lund"},
                                {4, "Runners", "Anna", "Berg"}});
    WriteOldPersons(old.Path(), {{10, 1, "Eva", "Eklund", "F", 31000, 61500, 168},
                                 {13, 1, "Rolf", "Refused", "M", 31000, 70000, 180},
                                 {14, 3, "Tor", "Tapper", "M", 32000, 90000, 190},
                                 {15, 4, "Ulla", "Unger", "F", 33000, 55000, 160}});
    WriteOldSettings(old.Path(), {{10, 41, 30}, {14, 44, 30}});
    WriteOldTests(old.Path(), {TestOf(100, 10, "Eva"), TestOf(101, 14, "Tor"), TestOf(102, 15, "Ulla")});

    ASSERT_TRUE(Import());
    ASSERT_FALSE(notes.Texts().empty());
    EXPECT_EQ(notes.Texts().back(), ErrorConverting("Rolf Refused", "The record could not be stored."));
    // The later Runners is a group of its own, not the rolled-back one.
    EXPECT_EQ(Owners(), (std::vector<std::string>{"Runners: Ulla tests Ulla seat 0", "Sprinters: Iris tests seat 0",
                                                  "Throwers: Tor tests Tor seat 44"}));
    EXPECT_EQ(Counts(), (std::vector<std::int64_t>{3, 3, 2, 1, 1}));
}

TEST_F(OldDatabaseImportTest, EqualOldGroupsAndPersonsAreAllCopied)
{
    // Only what the file held before the run counts as already there.
    WriteOldGroups(old.Path(), {{1, "Runners", "Anna", "Berg"}, {2, "Runners", "Anna", "Berg"}});
    WriteOldPersons(old.Path(), {{10, 1, "Eva", "Eklund", "F", 31000, 61500, 168},
                                 {11, 2, "Eva", "Eklund", "F", 31000, 61500, 168},
                                 {12, 1, "Eva", "Eklund", "F", 31000, 61500, 168}});
    WriteOldSettings(old.Path(), {{10, 41, 30}, {11, 42, 30}, {12, 43, 30}});
    WriteOldTests(old.Path(), {TestOf(100, 10, "first"), TestOf(101, 11, "second"), TestOf(102, 12, "third")});

    ASSERT_TRUE(Import());
    EXPECT_TRUE(notes.Texts().empty());
    EXPECT_EQ(Owners(), (std::vector<std::string>{"Runners: Eva tests first seat 41",
                                                  "Runners: Eva tests second seat 42",
                                                  "Runners: Eva tests third seat 43", "Sprinters: Iris tests seat 0"}));
    EXPECT_EQ(Counts(), (std::vector<std::int64_t>{3, 4, 3, 3, 1}));
}

TEST_F(OldDatabaseImportTest, AWeightBeyond32BitsFailsItsGroupWithThePersonsError)
{
    WriteOldPersons(old.Path(), {{10, 1, "Eva", "Eklund", "F", 31000, 2147483647.9, 168},
                                 {12, 2, "Jon", "Ivarsson", "M", 29000, 2147483648.0, 185}});
    ASSERT_TRUE(Import(false));
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{ErrorConverting("Jon Ivarsson", kOutOfRange)});
    EXPECT_EQ(Person("Eklund")->GetWeight(), 2147483647);
    EXPECT_EQ(Person("Ivarsson"), nullptr);
}

TEST_F(OldDatabaseImportTest, TablesCutShortReportTheirLostRecordsAndStoreNoneOfThem)
{
    WriteOldTests(old.Path(), {TestOf(100, 10, "one", 38412.5), TestOf(101, 10, "two", 38413.5),
                               TestOf(102, 10, "three", 38414.5)});
    CutAfterRecords("PERSONS.DB", 1);
    CutAfterRecords("WatTable.DB", 1);

    ASSERT_TRUE(Import());
    EXPECT_EQ(notes.Texts(),
              (std::vector<std::string>{
                  ErrorConverting(" ", "2 record(s) of the old table PERSONS cannot be read: " + kPastTheEnd),
                  ErrorConverting(" ", "2 record(s) of the old table WatTable cannot be read: " + kPastTheEnd)}));
    EXPECT_EQ(Owners(),
              (std::vector<std::string>{"Runners: Eva tests one seat 42", "Sprinters: Iris tests seat 0"}));
}

TEST_F(OldDatabaseImportTest, AFullDiskNamesThePersonAndTheReason)
{
    {
        // Nothing reaches the disk before the commit, and then nothing at all.
        sqlite3_exec(manager->GetDatabase()->GetHandle(), "PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
        const FileSizeLimit full(0);
        OldDatabaseImport import(*manager, [](const std::string&) {}, [](int, int) {});
        ASSERT_TRUE(import.ImportOldDatabase(old.Path().string() + "/", false));
    }
    Open();
    EXPECT_EQ(notes.Texts(), (std::vector<std::string>{ErrorConverting("Eva Eklund", "disk I/O error"),
                                                       ErrorConverting("Jon Ivarsson", "disk I/O error")}));
    EXPECT_EQ(Counts(), (std::vector<std::int64_t>{1, 1, 0, 0, 0}));
}

TEST_F(OldDatabaseImportTest, ADamagedTableIsRefusedAsAMissingOneWould)
{
    for (const HeaderDamage& damage : kHeaderDamage) {
        SCOPED_TRACE(damage.name);
        WriteOldGroups(old.Path(), {{1, "Runners", "Anna", "Berg"}});
        std::string bytes = old.Read("GROUPS.DB");
        damage.apply(bytes);
        old.Write("GROUPS.DB", bytes);
        ParadoxTable table;
        EXPECT_FALSE(table.Open(old.Path(), "GROUPS"));
    }

    // A damaged GROUPS fails the import as a missing one does, with its reason.
    WriteOldGroups(old.Path(), {{1, "Runners", "Anna", "Berg"}, {2, "Sprinters", "Carl", "Dahl"}});
    std::string groups = old.Read("GROUPS.DB");
    kHeaderDamage[0].apply(groups);
    old.Write("GROUPS.DB", groups);
    EXPECT_FALSE(Import());
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{ErrorConverting("GROUPS", kCannotBeRead + kDamagedChain)});
    EXPECT_EQ(Counts(), (std::vector<std::int64_t>{1, 1, 0, 0, 0}));
}

// The test settings, the setups or the tests in a damaged table: that table
// is reported, none of its rows is stored, and the rest comes in.
class DamagedTableTest : public OldDatabaseImportTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The counts of a whole import but for the rows of the damaged table.
    static std::vector<std::int64_t> CountsWithout(const std::string& table)
    {
        return {2, 3, table == "WatTable" ? 0 : 1, table == "TestSet" ? 0 : 1, table == "MTestSet" ? 0 : 1};
    }
};

// Cut short anywhere before its last block: its header no longer adds up.
TEST_P(DamagedTableTest, IsReportedWithItsReasonAndTheRestComesIn)
{
    const std::string table = GetParam();
    std::vector<std::string> setups;
    std::vector<OldSettingsRow> settings;
    std::vector<OldTestRow> tests;
    // Enough rows of the damaged table for more than one block.
    for (int row = 0; row < 300; ++row) {
        setups.push_back("Setup " + std::to_string(row));
        settings.push_back({10, 42, 30});
        tests.push_back(TestOf(100 + row, 10, "Tom", 38412.5 + row));
    }
    if (table == "MTestSet")
        WriteOldSetups(old.Path(), setups);
    if (table == "TestSet")
        WriteOldSettings(old.Path(), settings);
    if (table == "WatTable")
        WriteOldTests(old.Path(), tests);
    CutBeforeTheLastBlock(table + ".DB");

    ASSERT_TRUE(Import());
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{ErrorConverting(table, kCannotBeRead + kDamagedChain)});
    EXPECT_EQ(Counts(), CountsWithout(table));
}

// A field the import reads, declared with a size that its type does not
// have, as a damaged or foreign table may declare it: pxlib would copy that
// many bytes into a value of the type's own size.
TEST_P(DamagedTableTest, AFieldOfAWrongSizeIsReportedAndTheRestComesIn)
{
    const std::string table = GetParam();
    std::string reason;
    if (table == "MTestSet") {
        WriteOldSetups(old.Path(), {"Wingate 30"}, {{"Inertia", 2}});
        reason = "its field 'Inertia' is declared with 2 bytes, which does not fit a logical field (1 byte).";
    }
    if (table == "TestSet") {
        WriteOldSettings(old.Path(), {{10, 42, 30}}, {{"SeatHeight", 8}});
        reason = "its field 'SeatHeight' is declared with 8 bytes, which does not fit a short field (2 bytes).";
    }
    if (table == "WatTable") {
        WriteOldTests(old.Path(), {TestOf(100, 10, "Tom")}, {{"PersonWeight", 11}});
        reason = "its field 'PersonWeight' is declared with 11 bytes, which does not fit a long field (4 bytes).";
    }

    ASSERT_TRUE(Import());
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{ErrorConverting(table, kCannotBeRead + reason)});
    EXPECT_EQ(Counts(), CountsWithout(table));
}

INSTANTIATE_TEST_SUITE_P(OldTables, DamagedTableTest, ::testing::Values("MTestSet", "TestSet", "WatTable"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Every kind of field at the size the format gives it opens; any other size
// is refused before pxlib reads a value of it.
TEST(ParadoxTableTest, RefusesAFieldWhoseSizeDoesNotFitItsType)
{
    using Kind = ParadoxTableWriter::Kind;
    const TempDir folder;
    {
        ParadoxTableWriter sound(folder / "SOUND.DB",
                                 {{"Alpha", Kind::Alpha, 255}, {"Short", Kind::Short}, {"Long", Kind::Long},
                                  {"AutoInc", Kind::AutoInc}, {"Number", Kind::Number}, {"Date", Kind::Date},
                                  {"Timestamp", Kind::Timestamp}, {"Logical", Kind::Logical},
                                  {"NoLeader", Kind::Blob, 10}, {"Leader", Kind::Blob, 250}});
    }
    ParadoxTable table;
    EXPECT_TRUE(table.Open(folder.Path(), "SOUND")) << table.OpenError();

    const struct {
        Kind kind;
        int size;
        const char* fits;
    } wrong[] = {
        {Kind::Short, 4, "a short field (2 bytes)"},
        {Kind::Long, 11, "a long field (4 bytes)"},
        {Kind::AutoInc, 2, "an autoincrement field (4 bytes)"},
        {Kind::Number, 11, "a number field (8 bytes)"},
        {Kind::Number, 4, "a number field (8 bytes)"},
        {Kind::Date, 8, "a date field (4 bytes)"},
        {Kind::Timestamp, 4, "a timestamp field (8 bytes)"},
        {Kind::Logical, 2, "a logical field (1 byte)"},
        {Kind::Blob, 9, "a blob field (at least 10 bytes)"},
        {Kind::Alpha, 0, "an alpha field (at least 1 byte)"},
    };
    for (const auto& field : wrong) {
        SCOPED_TRACE(field.fits);
        {
            // The short keeps a record of an empty field from being empty.
            ParadoxTableWriter damaged(folder / "DAMAGED.DB",
                                       {{"Value", field.kind, field.size}, {"Other", Kind::Short}});
        }
        EXPECT_FALSE(table.Open(folder.Path(), "DAMAGED"));
        EXPECT_EQ(table.OpenError(), "its field 'Value' is declared with " + std::to_string(field.size) +
                                         " bytes, which does not fit " + field.fits + ".");
    }
}

TEST(ParadoxBlobTest, ReadsLeaderSingleAndSubAllocatedBlobsAndRefusesDamage)
{
    ParadoxBlobWriter writer;
    const std::string small = writer.Add("abc", 5);
    const std::string sub = writer.Add(kHeartRateBytes, 1);
    const std::string single = writer.Add(std::string(5000, 'x'), 1);
    const std::string& file = writer.Bytes();
    EXPECT_EQ(ParadoxBlob::Extract(small, file), "abc");
    EXPECT_EQ(ParadoxBlob::Extract(sub, file), kHeartRateBytes);
    EXPECT_EQ(ParadoxBlob::Extract(single, file), std::string(5000, 'x'));

    const std::string empty(11, '\0');
    EXPECT_EQ(ParadoxBlob::Extract(empty, file), "");
    // Cut files, wrong lengths and a pointer to the header block.
    EXPECT_THROW(ParadoxBlob::Extract(single, std::string_view(file).substr(0, 9000)), Exception);
    EXPECT_THROW(ParadoxBlob::Extract(sub, std::string_view(file).substr(0, 4096)), Exception);
    std::string longer = sub;
    longer[5] = 100;
    EXPECT_THROW(ParadoxBlob::Extract(longer, file), Exception);
    std::string header = single;
    header[1] = header[2] = header[3] = 0;
    EXPECT_THROW(ParadoxBlob::Extract(header, file), Exception);
    EXPECT_THROW(ParadoxBlob::Extract("short", file), Exception);
}

// Another running copy changed the file after this one last read it: it
// removed Iris and stored Runners with Eva, the very ones the old tables
// bring. The import matches against the file as it is when it starts.
TEST_F(OldDatabaseImportTest, TheImportMatchesAgainstTheFileAsItIsWhenItStarts)
{
    {
        const std::unique_ptr<CQelBDataManager> copy = OpenTestManager(file);
        ASSERT_TRUE(copy->RemovePerson(copy->GetGroups().front().GetPersons().front()));
        CQelGroup group;
        group.SetName("Runners");
        group.SetContactFirstName("Anna");
        group.SetContactLastName("Berg");
        CQelPerson eva(copy->AddGroup(group));
        eva.SetFirstName("Eva");
        eva.SetLastName("Eklund");
        eva.SetSex("F");
        eva.SetDateOfBirth(31000);
        ASSERT_NE(copy->AddPerson(eva), nullptr);
    }
    WriteOldTests(old.Path(), {TestOf(100, 10, "Eva"), TestOf(101, 11, "Iris", 38413.5)});

    ASSERT_TRUE(Import());
    EXPECT_TRUE(notes.Texts().empty());
    EXPECT_EQ(Owners(), (std::vector<std::string>{"Runners: Eva tests Eva seat 42", "Sprinters: Iris tests Iris seat 0",
                                                  "Sprinters: Jon tests seat 0"}));
    EXPECT_EQ(Counts(), (std::vector<std::int64_t>{2, 3, 2, 1, 1}));
}

// A person that another copy removes while the import runs may leave its ID
// to a person the import inserts; when that insert is rolled back, only the
// inserted record leaves the cache, not the other one that a view still shows.
TEST_F(OldDatabaseImportTest, ARolledBackPersonTakesNoOtherRecordOutOfTheCache)
{
    file.Exec("CREATE TRIGGER refuse BEFORE INSERT ON Persons WHEN NEW.LastName = 'Refused' "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    WriteOldGroups(old.Path(), {{2, "Sprinters", "Carl", "Dahl"}});
    WriteOldPersons(old.Path(), {{12, 2, "Jon", "Ivarsson", "M", 29000, 80000, 185},
                                 {13, 2, "Rolf", "Refused", "M", 31000, 70000, 180}});
    const CQelPerson* shown = nullptr;
    std::int32_t shownID = 0;
    OldDatabaseImport import(
        *manager,
        [&](const std::string& text) {
            if (text != "Groups" || shown != nullptr)
                return;
            // The view's row, taken from the records the import works on; then
            // the other copy removes the person it shows.
            shown = Person("Holm");
            ASSERT_NE(shown, nullptr);
            shownID = shown->GetID();
            const std::unique_ptr<CQelBDataManager> copy = OpenTestManager(file);
            ASSERT_TRUE(copy->RemovePerson(copy->GetGroups().front().GetPersons().front()));
        },
        [](int, int) {});
    ASSERT_TRUE(import.ImportOldDatabase(old.Path().string() + "/", false));
    ASSERT_NE(shown, nullptr);
    // Jon was given Iris's freed ID before his group was rolled back.
    EXPECT_EQ(notes.Texts(), (std::vector<std::string>{
                                 "refused", ErrorConverting("Rolf Refused", "The record could not be stored.")}));
    const std::list<CQelPerson>& persons = manager->GetGroups().front().GetPersons();
    const bool stillShown = std::any_of(persons.begin(), persons.end(),
                                        [&](const CQelPerson& person) { return &person == shown; });
    ASSERT_TRUE(stillShown);
    EXPECT_EQ(shown->GetLastName(), "Holm");
    EXPECT_EQ(persons.size(), 1u);
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM Persons"), 0);
    EXPECT_EQ(file.QueryInt("SELECT MAX(ID) FROM Persons"), 0);
    EXPECT_EQ(shownID, 1);
}
