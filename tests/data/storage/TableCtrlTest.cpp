/*
 * Exercises the group, person, test-reference and software-version controllers against a real
 * SQLite file, together with the table creation every controller does when it is built. Each test
 * runs on the fixture's open `database`, while `file` is a second handle on the same file. The
 * tests use it to inspect rows, plant rows the controllers never wrote, or hold locks against
 * them. `recorder` collects the notices a controller raises on engine errors. Tests that expect no
 * error end by checking that the recorder is empty, so a failure that is only reported still fails
 * the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "CGroupQelDataCtrl.h"
#include "CPersonQelDataCtrl.h"
#include "CQelBoutDataCtrl.h"
#include "CQelProtocolDataCtrl.h"
#include "CQelTestDataCtrl.h"
#include "CQelTestSettingsDataCtrl.h"
#include "CQelTestSetupDataCtrl.h"
#include "CQelTestrefDataCtrl.h"
#include "CQelVersionDataCtrl.h"
#include "DataCtrlFixture.h"
#include "DateTime.h"
#include "EMissingReference.h"
#include "QelSchema.h"

namespace {

// Adds nothing to DataCtrlFixture; it only gives these tests their own suite name.
class TableCtrlTest : public DataCtrlFixture {};

TEST_F(TableCtrlTest, ControllersCreateTheirTablesAndOnlyThreeCountChanges)
{
    // One row per controller: the table it owns, the exact CREATE text it must issue, a lambda
    // that builds the controller and destroys it at once, and whether that controller installs
    // change-counting triggers.
    struct Case {
        const char* table;
        const char* create;
        std::function<void(CaQelDatabase&)> build;
        bool countsChanges;
    };
    const Case cases[] = {
        {kGroupsTable, kCreateGroups, [](CaQelDatabase& db) { CGroupQelDataCtrl c(db); }, true},
        {kPersonsTable, kCreatePersons, [](CaQelDatabase& db) { CPersonQelDataCtrl c(db); }, true},
        {kTestsTable, kCreateTests, [](CaQelDatabase& db) { CQelTestDataCtrl c(db); }, true},
        {kTestReferencesTable, kCreateTestReferences, [](CaQelDatabase& db) { CQelTestrefDataCtrl c(db); }, false},
        {kSoftwareVersionTable, kCreateSoftwareVersion, [](CaQelDatabase& db) { CQelVersionDataCtrl c(db); }, false},
        {kTestSettingsTable, kCreateTestSettings, [](CaQelDatabase& db) { CQelTestSettingsDataCtrl c(db); }, false},
        {kTestSetupTable, kCreateTestSetup, [](CaQelDatabase& db) { CQelTestSetupDataCtrl c(db); }, false},
        {kProtocolTable, kCreateProtocol, [](CaQelDatabase& db) { CQelProtocolDataCtrl c(db); }, false},
        {kBoutsTable, kCreateBouts, [](CaQelDatabase& db) { CQelBoutDataCtrl c(db); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Each case gets its own empty file and connection, so one controller's tables cannot
        // satisfy another controller's expectations.
        SqliteTestFile fresh;
        CQelDatabase_SQLite db("Qel Database v.3.0");
        ASSERT_TRUE(db.Open(fresh.PathText()));
        c.build(db);
        std::string create = c.create;
        create.pop_back(); // the engine keeps the text without its semicolon
        // Comparing the text kept in sqlite_master checks the column list and the types character
        // for character, not just that a table of that name exists.
        EXPECT_EQ(fresh.QueryText("SELECT sql FROM sqlite_master WHERE name = '" + std::string(c.table) + "'"), create);
        EXPECT_EQ(TempTriggers(db), 0); // a table made now gets no triggers yet
        // Even the controllers that count nothing leave the counter table behind after creating
        // their own table.
        EXPECT_EQ(db.TableExists(kCounterTable), 1);

        // Reopening the same file and building the controller again takes the path where its table
        // already exists; only on that path do the three counting controllers add their three
        // temporary triggers.
        ASSERT_TRUE(db.Open(fresh.PathText()));
        c.build(db);
        EXPECT_EQ(TempTriggers(db), c.countsChanges ? 3 : 0);
        // The main schema holds one entry more for the counting controllers than for the others.
        EXPECT_EQ(fresh.QueryInt("SELECT COUNT(*) FROM sqlite_master"), c.countsChanges ? 2 : 1);
    }
    // No case may have raised a notice on either build.
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(TableCtrlTest, GroupsTakeTheNextFreeIdAndAlwaysTheCurrentTime)
{
    // Insert decides both the ID and the creation stamp and writes them back into the object it is
    // passed.
    CGroupQelDataCtrl groups(database);
    CQelGroup first;
    // A preset creation time, which Insert is expected to replace with the current moment.
    first.SetCreated(5.0);
    const double before = Now();
    ASSERT_TRUE(groups.Insert(first));
    EXPECT_EQ(first.GetID(), 1);
    EXPECT_GE(first.GetCreated(), before);

    CQelGroup second;
    ASSERT_TRUE(groups.Insert(second));
    EXPECT_EQ(second.GetID(), 2);
    // After ID 2 is deleted, the next insert gets 2 again, so the ID follows the rows present
    // rather than a counter that only grows.
    ASSERT_TRUE(groups.Delete(second));
    CQelGroup third;
    ASSERT_TRUE(groups.Insert(third));
    EXPECT_EQ(third.GetID(), 2);
    // Checks that the preset 5.0 never reached the file.
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM Groups WHERE Created = 5.0"), 0);

    // No ID left after the largest: nothing is stored under ID 0.
    file.Exec("INSERT INTO Groups (ID) VALUES (2147483647)");
    CQelGroup fourth;
    EXPECT_FALSE(groups.Insert(fourth));
    // Still only IDs 1, 2 and 2147483647: the failed insert left no row.
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM Groups"), 3);
}

TEST_F(TableCtrlTest, TwoRunningCopiesNeverTakeTheSameId)
{
    // A temporary controller creates Groups and is destroyed at once, so neither thread races to
    // create the table.
    CGroupQelDataCtrl{database}; // the table exists before the copies race
    constexpr int kPerCopy = 100;
    // Each copy opens its own connection to the same file, as a second running program would, and
    // inserts kPerCopy groups.
    auto copy = [this](std::vector<int>& ids, int& failures) {
        CQelDatabase_SQLite own("Qel Database v.3.0");
        if (!own.Open(file.PathText())) {
            // A copy that cannot open counts every one of its inserts as failed, so the failure
            // sum below catches it.
            failures = kPerCopy;
            return;
        }
        CGroupQelDataCtrl groups(own);
        for (int i = 0; i < kPerCopy; ++i) {
            CQelGroup group;
            if (groups.Insert(group))
                ids.push_back(group.GetID());
            else
                ++failures;
        }
    };
    std::vector<int> idsA, idsB;
    int failuresA = 0, failuresB = 0;
    std::thread a(copy, std::ref(idsA), std::ref(failuresA));
    std::thread b(copy, std::ref(idsB), std::ref(failuresB));
    a.join();
    b.join();

    EXPECT_EQ(failuresA + failuresB, 0);
    std::set<int> ids(idsA.begin(), idsA.end());
    ids.insert(idsB.begin(), idsB.end());
    // The set drops duplicates, so it holds 200 entries only if no ID was handed to both copies.
    EXPECT_EQ(ids.size(), std::size_t{2 * kPerCopy});
    EXPECT_EQ(file.QueryInt("SELECT COUNT(DISTINCT ID) FROM Groups"), 2 * kPerCopy);
    // Equal distinct and total counts mean that no insert replaced a row written by the other
    // copy.
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM Groups"), 2 * kPerCopy);
}

TEST_F(TableCtrlTest, GroupsAndPersonsRoundTripWithTheirTexts)
{
    CGroupQelDataCtrl groups(database);
    CPersonQelDataCtrl persons(database);
    CQelGroup zeta;
    // Characters outside ASCII must survive the trip through the file's text encoding.
    zeta.SetName("Zeta \u00c5lborg \u20ac");
    zeta.SetContactLastName("L\u00f6w");
    zeta.SetContactFirstName("Jo");
    zeta.SetContactPhone("555");
    zeta.SetContactEmail("jo@x.org");
    zeta.SetAdditionalInfo("line1\nline2");
    CQelGroup alpha;
    alpha.SetName("Alpha");
    ASSERT_TRUE(groups.Insert(zeta));
    ASSERT_TRUE(groups.Insert(alpha));
    // Three bytes for three characters: the name is stored one byte per character, not as the
    // multi-byte UTF-8 text the test passed in.
    EXPECT_EQ(file.QueryText("SELECT hex(ContactLastName) FROM Groups WHERE ID = 1"), "4CF677");

    // A person is built against its group; the person at the end of this test, built without one,
    // shows that Insert depends on it.
    CQelPerson person(&zeta);
    person.SetLastName("M\u00fcller");
    person.SetFirstName("Ann");
    person.SetStreetAddress("Street 1");
    person.SetPostCode("123");
    person.SetTown("Town");
    person.SetCountry("Germany");
    person.SetPhone("1");
    person.SetEMail("a@b.c");
    person.SetSex("F");
    person.SetDateOfBirth(32874.0);
    person.SetHeight(168);
    person.SetWeight(61500);
    person.SetAdditionalInfo("info");
    ASSERT_TRUE(persons.Insert(person));
    CQelPerson other(&zeta);
    other.SetLastName("Adams");
    ASSERT_TRUE(persons.Insert(other));

    std::list<CQelGroup> loaded;
    // LoadGroups reports success as 1 and returns the groups ordered by name, so Alpha, inserted
    // second, comes first.
    ASSERT_EQ(groups.LoadGroups(loaded), 1);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded.front().GetName(), "Alpha");
    CQelGroup& z = loaded.back();
    EXPECT_EQ(z.GetID(), 1);
    EXPECT_EQ(z.GetName(), zeta.GetName());
    EXPECT_EQ(z.GetContactLastName(), "L\u00f6w");
    EXPECT_EQ(z.GetContactEmail(), "jo@x.org");
    EXPECT_EQ(z.GetAdditionalInfo(), "line1\nline2");
    // The loaded creation time is the one Insert stamped on zeta.
    EXPECT_EQ(z.GetCreated(), zeta.GetCreated());
    EXPECT_TRUE(z.GetPersons().empty()); // persons are loaded separately

    EXPECT_TRUE(persons.LoadPersons(loaded.front())); // a group without persons
    EXPECT_TRUE(loaded.front().GetPersons().empty());
    ASSERT_TRUE(persons.LoadPersons(z));
    ASSERT_EQ(z.GetPersons().size(), 2u);
    // Persons are ordered as well: Adams comes before the person inserted earlier.
    EXPECT_EQ(z.GetPersons().front().GetLastName(), "Adams");
    const CQelPerson& p = z.GetPersons().back();
    // A loaded person points at the list element it was loaded into, not at the original zeta.
    EXPECT_EQ(p.GetGroup(), &z);
    EXPECT_EQ(p.GetID(), person.GetID());
    EXPECT_EQ(p.GetLastName(), "M\u00fcller");
    EXPECT_EQ(p.GetCountry(), "Germany");
    EXPECT_EQ(p.GetEMail(), "a@b.c");
    EXPECT_EQ(p.GetSex(), "F");
    EXPECT_EQ(p.GetDateOfBirth(), 32874.0);
    EXPECT_EQ(p.GetHeight(), 168);
    EXPECT_EQ(p.GetWeight(), 61500);
    EXPECT_EQ(p.GetCreated(), person.GetCreated());
    EXPECT_EQ(p.GetAdditionalInfo(), "info");

    CQelPerson orphan;
    // A person without a group cannot be stored; Insert throws rather than returning false.
    EXPECT_THROW(persons.Insert(orphan), EMissingReference);
}

TEST_F(TableCtrlTest, GroupUpdateWritesCreatedAndPersonUpdateKeepsIt)
{
    CGroupQelDataCtrl groups(database);
    CPersonQelDataCtrl persons(database);
    CQelGroup group;
    ASSERT_TRUE(groups.Insert(group));
    CQelPerson person(&group);
    ASSERT_TRUE(persons.Insert(person));
    // Insert's stamp on the person, kept to compare after Update.
    const double stored = person.GetCreated();

    group.SetCreated(100.5);
    group.SetName("Renamed");
    // Unlike Insert, group Update writes the object's Created exactly as given.
    ASSERT_TRUE(groups.Update(group));
    person.SetCreated(200.5);
    person.SetLastName("Renamed");
    ASSERT_TRUE(persons.Update(person));

    EXPECT_EQ(file.QueryText("SELECT Name || ' ' || Created FROM Groups"), "Renamed 100.5");
    EXPECT_EQ(file.QueryText("SELECT LastName FROM Persons"), "Renamed");
    std::list<CQelGroup> loaded;
    ASSERT_EQ(groups.LoadGroups(loaded), 1);
    ASSERT_TRUE(persons.LoadPersons(loaded.front()));
    // Person Update left Created alone: the reloaded value is still the one Insert stored, not
    // 200.5.
    EXPECT_EQ(loaded.front().GetPersons().front().GetCreated(), stored);
}

TEST_F(TableCtrlTest, TestReferencesKeepTheirCreatedAndNameOnlyExistingTables)
{
    CQelTestrefDataCtrl references(database);
    CQelTestref own;
    own.SetSoftware("Korvel QVX Software");
    own.SetTableName("KorvelQVXTests");
    // Unlike a group, a test reference keeps a preset creation time through Insert.
    own.SetCreated(41000.25);
    ASSERT_TRUE(references.Insert(own));
    EXPECT_EQ(own.GetID(), 1);
    EXPECT_EQ(own.GetCreated(), 41000.25);
    CQelTestref fresh;
    fresh.SetTableName("Gone");
    ASSERT_TRUE(references.Insert(fresh));
    // Without a preset time, Insert stamps the current one.
    EXPECT_GT(fresh.GetCreated(), 40000.0);
    // The engine finds a table whatever the case of its name, so a reference
    // spelled in another case still names an existing table.
    file.Exec("CREATE TABLE OtherTests (PersonID integer)");
    CQelTestref otherCase;
    otherCase.SetTableName("OTHERtests");
    ASSERT_TRUE(references.Insert(otherCase));

    std::vector<CQelTestref> loaded;
    // LoadAll reports success as 1 and returns the references in insertion order.
    ASSERT_EQ(references.LoadAll(loaded), 1);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0].GetSoftware(), "Korvel QVX Software");
    EXPECT_EQ(loaded[0].GetCreated(), 41000.25);

    { CQelTestDataCtrl tests(database); }
    // Building the tests controller just above creates the table the first reference names, so
    // only Gone lacks a table. RemoveMissingTables drops Gone from both the vector and the file
    // and keeps the rest in order.
    ASSERT_EQ(references.RemoveMissingTables(loaded), 1);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].GetTableName(), "KorvelQVXTests");
    EXPECT_EQ(loaded[1].GetTableName(), "OTHERtests");
    EXPECT_EQ(file.QueryText("SELECT group_concat(TableName) FROM TestReferences"), "KorvelQVXTests,OTHERtests");
}

TEST_F(TableCtrlTest, ReferencesThatCannotBeLookedUpAreOnlyLeftOut)
{
    CQelTestrefDataCtrl references(database);
    CQelTestref reference;
    reference.SetTableName("Gone");
    ASSERT_TRUE(references.Insert(reference));
    // The vector holds a copy of the stored reference, including the ID that Insert gave it.
    std::vector<CQelTestref> loaded{reference};

    // The second handle holds an exclusive lock, so the controller cannot look the table up.
    file.Exec("BEGIN EXCLUSIVE");
    // The failed lookup still counts as success, and the reference leaves the vector.
    EXPECT_EQ(references.RemoveMissingTables(loaded), 1);
    file.Exec("COMMIT");
    EXPECT_TRUE(loaded.empty());
    // The row stays in the file, though: a lookup that got no answer is no proof the table is
    // gone.
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM TestReferences"), 1);
}

TEST_F(TableCtrlTest, AskingOtherTablesForTestsOfAPerson)
{
    CQelTestrefDataCtrl references(database);
    // OtherTests holds a row for person 7, NoPerson has no PersonID column, and the third table's
    // name contains a space and a double quote.
    file.Exec("CREATE TABLE OtherTests (ID integer, PersonID integer); INSERT INTO OtherTests VALUES (1, 7);"
              "CREATE TABLE NoPerson (ID integer); CREATE TABLE \"Odd \"\"Name\" (PersonID integer);"
              "INSERT INTO \"Odd \"\"Name\" VALUES (7);");
    CQelPerson seven;
    seven.SetID(7);
    CQelPerson eight;
    eight.SetID(8);
    struct Case {
        const char* table;
        const CQelPerson& person;
        bool hasTests;
    };
    // Names differ only in case, lack the column, name no table, need quoting, or carry SQL text.
    // The last two must be taken as names of tables that do not exist and answer false.
    const Case cases[] = {
        {"OtherTests", seven, true},
        {"othertests", seven, true},
        {"OtherTests", eight, false},
        {"NoPerson", seven, false},
        {"Missing", seven, false},
        {"Odd \"Name", seven, true},
        {"OtherTests WHERE 0 UNION SELECT 1", eight, false},
        {"OtherTests; DROP TABLE NoPerson; --", eight, false},
    };
    for (const Case& c : cases) {
        CQelTestref reference;
        reference.SetTableName(c.table);
        EXPECT_EQ(references.HasTestsOfPerson(reference, c.person), c.hasTests) << c.table;
    }
    EXPECT_EQ(database.TableExists("NoPerson"), 0);
    // None of these cases, the missing table included, raises a notice.
    EXPECT_TRUE(recorder.Texts().empty());

    // A table that cannot be asked may hold tests: the person must stay.
    CQelTestref locked;
    locked.SetTableName("OtherTests");
    file.Exec("BEGIN EXCLUSIVE");
    EXPECT_TRUE(references.HasTestsOfPerson(locked, eight));
    file.Exec("COMMIT");
}

TEST_F(TableCtrlTest, AnotherProductsTableNamedInWindows1252IsFoundAndKept)
{
    // The other product wrote its table's name, and the reference to it, as
    // the Windows-1252 bytes of "Mätests" (0xE4 is "ä").
    CQelTestrefDataCtrl references(database);
    // Plants the table and its reference in the single-byte form directly, bypassing the
    // controller.
    file.Exec("CREATE TABLE \"M\xE4tests\" (PersonID integer); INSERT INTO \"M\xE4tests\" VALUES (7);"
              "INSERT INTO TestReferences (ID, Created, Software, TableName) VALUES (1, 1.0, 'Other', 'M\xE4tests');");
    std::vector<CQelTestref> loaded;
    ASSERT_EQ(references.LoadAll(loaded), 1);
    ASSERT_EQ(loaded.size(), 1u);
    // LoadAll hands the name back as UTF-8.
    ASSERT_EQ(loaded[0].GetTableName(), "M\xC3\xA4tests");

    CQelPerson seven;
    seven.SetID(7);
    // The converted name still finds the table that was written in the single-byte form.
    EXPECT_TRUE(references.HasTestsOfPerson(loaded[0], seven));
    // RemoveMissingTables also sees that table as present and keeps the reference in both the
    // vector and the file.
    EXPECT_EQ(references.RemoveMissingTables(loaded), 1);
    EXPECT_EQ(loaded.size(), 1u);
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM TestReferences"), 1);
}

TEST_F(TableCtrlTest, SoftwareVersionsAreFoundByProduct)
{
    CQelVersionDataCtrl versions(database);
    // Insert adds a row per product; Update replaces the version of a product already stored.
    ASSERT_TRUE(versions.Insert("Korvel QVX Software", "1.0.0.0"));
    ASSERT_TRUE(versions.Insert("Other Product", "9"));
    ASSERT_TRUE(versions.Update("Korvel QVX Software", "1.0.0.1"));

    std::string version = "unchanged";
    // An unknown product is not an error: GetVersion returns true and leaves the output untouched,
    // so callers must preset a fallback.
    EXPECT_TRUE(versions.GetVersion("Missing Product", version));
    EXPECT_EQ(version, "unchanged");
    EXPECT_TRUE(versions.GetVersion("Korvel QVX Software", version));
    EXPECT_EQ(version, "1.0.0.1");
    // Insert stores a Created no later than LastChange; "1" is how SQLite shows a true comparison.
    EXPECT_EQ(file.QueryText("SELECT Created <= LastChange FROM SoftwareVersion WHERE Software = 'Other Product'"), "1");
}

TEST_F(TableCtrlTest, WritesThatDoNotReachTheFileFailWithTheEngineText)
{
    CGroupQelDataCtrl groups(database);
    CQelTestrefDataCtrl references(database);
    CQelVersionDataCtrl versions(database);
    CQelGroup group;
    ASSERT_TRUE(groups.Insert(group));
    MakeReadOnly();

    CQelGroup another;
    CQelTestref reference;
    // One lambda per write path; each must fail and report the engine's own text.
    const std::function<bool()> writes[] = {
        [&] { return groups.Insert(another); },
        [&] { return groups.Update(group); },
        [&] { return groups.Delete(group); },
        [&] { return references.Insert(reference); },
        [&] { return versions.Insert("Product", "1"); },
    };
    for (const auto& write : writes) {
        // Clearing the recorder first makes each write's notice count stand on its own.
        recorder.Clear();
        EXPECT_FALSE(write());
        ASSERT_EQ(recorder.Notices().size(), 1u);
        EXPECT_EQ(recorder.Notices()[0].text, "attempt to write a readonly database");
    }
    // None of the failed writes changed the row count.
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM Groups"), 1);
}

TEST_F(TableCtrlTest, WriteFailsWhenTheFileStaysLocked)
{
    CGroupQelDataCtrl groups(database);
    // The second handle holds the lock for the whole Insert call.
    file.Exec("BEGIN EXCLUSIVE");
    CQelGroup group;
    EXPECT_FALSE(groups.Insert(group));
    file.Exec("COMMIT");
    ASSERT_EQ(recorder.Notices().size(), 1u);
    EXPECT_EQ(recorder.Notices()[0].text, "database is locked");
    // The failed insert left no row behind.
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM Groups"), 0);
}

TEST_F(TableCtrlTest, StatementsThatCannotBePreparedShowTheEngineText)
{
    CGroupQelDataCtrl groups(database);
    // Dropping the table behind the controller's back makes its statements fail to prepare.
    file.Exec("DROP TABLE Groups");
    std::list<CQelGroup> loaded;
    EXPECT_EQ(groups.LoadGroups(loaded), 0);
    CQelGroup group;
    EXPECT_FALSE(groups.Insert(group));
    // A failed Insert leaves the object's ID at 0.
    EXPECT_EQ(group.GetID(), 0);
    // Both notices carry the engine's text and arrive in call order; LoadGroups' statement names
    // the table in capitals, while Insert's names it Groups.
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"no such table: GROUPS", "no such table: Groups"}));
}

} // namespace
