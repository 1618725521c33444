/*
 * Checks that WriteDefaultDatabase writes the exact shared schema, file settings and default rows,
 * replaces a file that is already there, and leaves nothing behind when it cannot write. Each test
 * writes into a fresh SqliteTestFile and reads the result back only through Query. The checks
 * therefore see what reached the disk, not anything an in-process connection still holds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DefaultDatabase.h"
#include "SqliteTestFile.h"

namespace {

// The file is read by the sqlite3 tool in a process of its own, as the other
// programs sharing the format read it.
std::string Query(const SqliteTestFile& file, const std::string& sql)
{
    return RunSqliteTool(file.Path(), sql);
}

// The comparison is textual, so the spacing inside each CREATE statement, such as "( ID" against
// "(ID", must match too, and ordering by rowid fixes the order in which the tables were created.
TEST(DefaultDatabaseTest, HoldsTheSharedSchemaExactly)
{
    SqliteTestFile file("default_qel2.s3db");
    ASSERT_TRUE(WriteDefaultDatabase(file.PathText()));

    const std::string expected =
        "Groups|CREATE TABLE Groups ( ID integer primary key not null, Name varchar(50), ContactLastName "
        "varchar(50), ContactFirstName varchar(25), ContactPhone varchar(20), ContactEmail varchar(50), "
        "Created double, AdditionalInfo text )\n"
        "Persons|CREATE TABLE Persons ( ID integer primary key not null, LastName varchar(75), FirstName "
        "varchar(50), StreetAddress varchar(50), PostCode varchar(50), Town varchar(50), Country varchar(50), "
        "Phone varchar(50), EMail varchar(50), GroupID integer, Sex varchar(1), DateOfBirth double, Height "
        "integer, Weight integer, Created double, AdditionalInfo text)\n"
        "SoftwareVersion|CREATE TABLE SoftwareVersion ( Software varchar(100), Version varchar(50), Created "
        "double, LastChange double)\n"
        "TestReferences|CREATE TABLE TestReferences ( ID integer primary key not null, Created double, "
        "Software varchar(100), TableName varchar(100))\n"
        "KorvelQVXTests|CREATE TABLE KorvelQVXTests ( ID integer primary key not null, PersonID integer, "
        "Created double, Name varchar(50), Supervisor varchar(50), AdditionalInfo text, PersonWeight double, "
        "BrakeWeight integer, TestDuration integer, FlyWheelLog blob, HeartRateLog blob, Inertia integer, "
        "ProtocolID integer, SamplingMagnets integer)\n"
        "KorvelQVXTestSettings|CREATE TABLE KorvelQVXTestSettings ( PersonID integer primary key not null, "
        "SeatHeight integer, TestTime integer, BrakeWeight integer, PersonWeight double, StartFoot integer )\n"
        "KorvelQVXTestSetup|CREATE TABLE KorvelQVXTestSetup ( Name varchar(50), TestDuration integer, "
        "BrakeWeight integer, DefaultBrakeWeight integer, StartType integer, RPMForAutoStart integer, "
        "Inertia integer )\n"
        "counter_table|CREATE TABLE counter_table(n INTEGER)\n"
        "KorvelQVXProtocol|CREATE TABLE KorvelQVXProtocol ( ID integer primary key not null, Name "
        "varchar(50), Creator varchar(50), Information text, Created double, Bouts integer, WorkTime integer, "
        "RestTime integer, RestType integer, StartType integer, RPMForAutoStart integer, Inertia integer, "
        "BrakeType integer, BrakeWeights blob)\n"
        "KorvelQVXBouts|CREATE TABLE KorvelQVXBouts ( ExecuteNumber integer, BrakeWeight double, Duration "
        "integer, FlyWheelLog blob, HeartRateLog blob, TestID integer, Created double)\n";
    // Only tables: no index, view or trigger stays in the file.
    EXPECT_EQ(Query(file, "SELECT name, sql FROM sqlite_master ORDER BY rowid;"), expected);
    // A page size of 1024, user_version 0 and the delete journal mode are all checked, so the file
    // keeps a rollback journal that is removed after each commit.
    EXPECT_EQ(Query(file, "PRAGMA page_size; PRAGMA user_version; PRAGMA journal_mode;"), "1024\n0\ndelete\n");
    // integrity_check prints the single line "ok" only when it finds no problem.
    EXPECT_EQ(Query(file, "PRAGMA integrity_check;"), "ok\n");
}

TEST(DefaultDatabaseTest, HoldsTheDefaultRows)
{
    SqliteTestFile file("default_qel2.s3db");
    ASSERT_TRUE(WriteDefaultDatabase(file.PathText()));

    // Exactly one protocol row with ID 1 is expected; the BrakeWeights blob is compared as the hex
    // of its bytes.
    EXPECT_EQ(Query(file, "SELECT ID, Name, Creator, Information, Bouts, WorkTime, RestTime, RestType, "
                          "StartType, RPMForAutoStart, Inertia, BrakeType, hex(BrakeWeights) FROM KorvelQVXProtocol;"),
              "1|Wingate Original|Korvel|The original Wingate test protocol|1|30|0|0|1|70|0|1|0000000000001E40\n");
    EXPECT_EQ(Query(file, "SELECT Software, Version FROM SoftwareVersion;"), "Korvel QVX Software|3.1.0.26\n");
    EXPECT_EQ(Query(file, "SELECT ID, Software, TableName FROM TestReferences;"),
              "1|Korvel QVX Software|KorvelQVXTests\n");
    EXPECT_EQ(Query(file, "SELECT n FROM counter_table;"), "2\n");
    // The cross join yields the single line "1" only if each table holds exactly one row and the
    // person's GroupID is that group's ID.
    EXPECT_EQ(Query(file, "SELECT p.GroupID = g.ID FROM Persons p, Groups g;"), "1\n");
    // The sum is 0 only if all four test tables are empty.
    EXPECT_EQ(Query(file, "SELECT (SELECT COUNT(*) FROM KorvelQVXTests) + (SELECT COUNT(*) FROM KorvelQVXTestSettings)"
                          " + (SELECT COUNT(*) FROM KorvelQVXTestSetup) + (SELECT COUNT(*) FROM KorvelQVXBouts);"),
              "0\n");
}

TEST(DefaultDatabaseTest, ReplacesAnOldFileAndLeavesNothingBehindOnFailure)
{
    SqliteTestFile file("default_qel2.s3db");
    // The old table marks the file as the earlier one; closing the test file's connection keeps it
    // from holding the file while it is replaced.
    file.Exec("CREATE TABLE Old (x)");
    file.Disconnect();
    ASSERT_TRUE(WriteDefaultDatabase(file.PathText()));
    // The old table being gone shows that the file was replaced, not added to.
    EXPECT_EQ(Query(file, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Old';"), "0\n");

    const auto missing = file.Folder() / "missing/default_qel2.s3db";
    EXPECT_FALSE(WriteDefaultDatabase(missing.string()));
    // A failed write does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
    // The test folder still holds a single entry, the database written above, so the failed write
    // left no temporary or journal file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.Folder().Path()), {}), 1);
}

} // namespace
