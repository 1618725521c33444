/*
 * Checks WorkingFile's verdicts on files made in many ways: Check looks at the tables,
 * CheckEveryPage reads every page, and HoldsEveryTable tells whether loading the file would create
 * no table. Each case must leave an existing file byte for byte as it was and tell the user
 * nothing. A second test checks WatchChanges on a file whose tables the manager made: a second
 * call succeeds too, and a copy's own write moves the shared counter without making that copy see
 * the file as changed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "NotificationRecorder.h"
#include "QelSchema.h"
#include "SqliteTestFile.h"
#include "WorkingFile.h"

namespace {

using Verdict = WorkingFile::Verdict;

// The whole file as raw bytes, read in binary mode so nothing is translated; the comparison runs
// only on files that existed beforehand.
std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

struct FileCase {
    const char* name;
    // How the file is made before the program opens it.
    void (*make)(SqliteTestFile& file);
    // Of a look at its tables, and of a read of every page.
    Verdict tables;
    // Expected from CheckEveryPage; it differs from the tables' verdict only for damaged files.
    Verdict everyPage;
    // Whether loading it would create no table.
    bool holdsEveryTable;
};

// Creates nothing, so the case opens a file that does not exist.
void Nothing(SqliteTestFile&) {}

void ZeroBytes(SqliteTestFile& file)
{
    // The temporary stream creates the file and closes it at the end of the statement, leaving
    // zero bytes.
    std::ofstream(file.Path(), std::ios::binary);
}

void NoTables(SqliteTestFile& file)
{
    // Gives the file content while creating no table.
    file.Exec("PRAGMA user_version = 7");
}

void OlderLayout(SqliteTestFile& file)
{
    file.Exec(std::string(kOlderLayoutTables) +
              "INSERT INTO Groups (ID, Name) VALUES (1, 'Sprinters');");
}

// The program's own tables plus an unknown one stay Usable, so a table the program does not know
// does not by itself make a file Foreign.
void SisterProduct(SqliteTestFile& file)
{
    file.Exec(std::string(kCreateGroups) + kCreatePersons + kCreateTestReferences +
              "CREATE TABLE OtherTests (ID integer, PersonID integer);");
}

void NamesInOtherCase(SqliteTestFile& file)
{
    // Both the table name and several column names differ only in letter case from the program's,
    // and the verdict is still Usable.
    file.Exec("CREATE TABLE GROUPS ( id integer primary key not null, NAME varchar(50), ContactLastName "
              "varchar(50), ContactFirstName varchar(25), ContactPhone varchar(20), CONTACTEMAIL varchar(50), "
              "Created double, AdditionalInfo text );");
}

// This program's layout but one column short.
void OwnTableLackingAColumn(SqliteTestFile& file)
{
    file.Exec(std::string(kCreateGroups) +
              "CREATE TABLE Persons ( ID integer primary key not null, LastName varchar(75), FirstName "
              "varchar(50), GroupID integer);");
}

void AnotherProgramsView(SqliteTestFile& file)
{
    // A view alone, with no table at all, is enough for Foreign.
    file.Exec("CREATE VIEW today AS SELECT date('now') AS day;");
}

// In the two damaged cases the first look passes and only the full page read finds the damage;
// only the working file with damaged tests holds every table.
constexpr FileCase kFileCases[] = {
    {"a missing file", Nothing, Verdict::Usable, Verdict::Usable, false},
    {"an empty file", ZeroBytes, Verdict::Usable, Verdict::Usable, false},
    {"a database without tables", NoTables, Verdict::Usable, Verdict::Usable, false},
    {"this program's older layout", OlderLayout, Verdict::Usable, Verdict::Usable, false},
    {"a file shared with a sister product", SisterProduct, Verdict::Usable, Verdict::Usable, false},
    {"this program's table named in other letter case", NamesInOtherCase, Verdict::Usable, Verdict::Usable, false},
    {"another program's tables", MakeForeignFile, Verdict::Foreign, Verdict::Foreign, false},
    {"another program's view alone", AnotherProgramsView, Verdict::Foreign, Verdict::Foreign, false},
    {"another program's table named Groups", MakeForeignGroupsFile, Verdict::Foreign, Verdict::Foreign, false},
    {"a table of this program's name without its columns", OwnTableLackingAColumn, Verdict::Foreign,
     Verdict::Foreign, false},
    {"damaged rows behind a readable first page", MakeDamagedGroupsFile, Verdict::Usable, Verdict::Damaged, false},
    {"a working file with damaged tests", MakeDamagedWorkingFile, Verdict::Usable, Verdict::Damaged, true},
};

TEST(WorkingFileTest, TellsWhichFilesTheProgramMayWorkInAndLeavesThemAsTheyWere)
{
    NotificationRecorder notifications;
    for (const FileCase& fileCase : kFileCases) {
        SCOPED_TRACE(fileCase.name);
        SqliteTestFile file;
        fileCase.make(file);
        // The helper's connection is dropped before the bytes are taken, so the comparison sees
        // the file as the program's connection will find it.
        file.Disconnect();
        const bool existed = std::filesystem::exists(file.Path());
        const std::string before = Bytes(file.Path());

        // A new connection for each case; the check is run inside the loop, and a failed open
        // stops the test at that case.
        CQelDatabase_SQLite database("Qel Database v.3.0");
        ASSERT_TRUE(database.Open(file.PathText()));
        EXPECT_EQ(WorkingFile::Check(database), fileCase.tables);
        EXPECT_EQ(WorkingFile::CheckEveryPage(database), fileCase.everyPage);
        EXPECT_EQ(WorkingFile::HoldsEveryTable(database), fileCase.holdsEveryTable);
        database.Close();
        // A missing file may be created by Open, but it has no earlier bytes to compare with.
        if (existed) {
            EXPECT_TRUE(Bytes(file.Path()) == before);
        }
    }
    // One recorder spans every case, and no check may produce a message in any of them.
    EXPECT_TRUE(notifications.Texts().empty());
}

TEST(WorkingFileTest, TablesMadeByTheManagerAreWatchedForOtherCopies)
{
    SqliteTestFile file;
    auto connection = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    ASSERT_TRUE(connection->Open(file.PathText()));
    CQelBDataManager manager(std::move(connection));
    CaQelDatabase& database = *manager.GetDatabase();

    EXPECT_TRUE(WorkingFile::WatchChanges(database));
    // Watching a second time still returns true rather than failing.
    EXPECT_TRUE(WorkingFile::WatchChanges(database)); // already watched: nothing to do
    CQelGroup group;
    group.SetName("Sprinters");
    ASSERT_NE(manager.AddGroup(group), nullptr);
    // The shared counter that other copies read moved; this copy does not
    // take its own change for another's.
    EXPECT_EQ(file.QueryInt("SELECT n FROM counter_table"), 1);
    // The counter moved to 1 through this connection's write, yet the database still reports
    // itself unchanged.
    EXPECT_TRUE(database.IsUnchanged());
}

} // namespace
