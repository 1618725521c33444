#pragma once

#include <array>

// The tables of the database file and the statements that create them. The
// file is shared with other programs, so these texts are a file format: the
// engine keeps them in sqlite_master exactly as written here (without the
// final semicolon), and they must not change.

inline constexpr const char* kGroupsTable = "Groups";
inline constexpr const char* kPersonsTable = "Persons";
inline constexpr const char* kSoftwareVersionTable = "SoftwareVersion";
inline constexpr const char* kTestReferencesTable = "TestReferences";
inline constexpr const char* kTestsTable = "KorvelQVXTests";
inline constexpr const char* kTestSettingsTable = "KorvelQVXTestSettings";
inline constexpr const char* kTestSetupTable = "KorvelQVXTestSetup";
inline constexpr const char* kCounterTable = "counter_table";
inline constexpr const char* kProtocolTable = "KorvelQVXProtocol";
inline constexpr const char* kBoutsTable = "KorvelQVXBouts";

inline constexpr const char* kCreateGroups =
    "CREATE TABLE Groups ( ID integer primary key not null, Name varchar(50), ContactLastName "
    "varchar(50), ContactFirstName varchar(25), ContactPhone varchar(20), ContactEmail varchar(50), "
    "Created double, AdditionalInfo text );";

inline constexpr const char* kCreatePersons =
    "CREATE TABLE Persons ( ID integer primary key not null, LastName varchar(75), FirstName "
    "varchar(50), StreetAddress varchar(50), PostCode varchar(50), Town varchar(50), Country "
    "varchar(50), Phone varchar(50), EMail varchar(50), GroupID integer, Sex varchar(1), DateOfBirth "
    "double, Height integer, Weight integer, Created double, AdditionalInfo text);";

inline constexpr const char* kCreateSoftwareVersion =
    "CREATE TABLE SoftwareVersion ( Software varchar(100), Version varchar(50), Created double, "
    "LastChange double);";

inline constexpr const char* kCreateTestReferences =
    "CREATE TABLE TestReferences ( ID integer primary key not null, Created double, Software "
    "varchar(100), TableName varchar(100));";

inline constexpr const char* kCreateTests =
    "CREATE TABLE KorvelQVXTests ( ID integer primary key not null, PersonID integer, Created double, "
    "Name varchar(50), Supervisor varchar(50), AdditionalInfo text, PersonWeight double, BrakeWeight "
    "integer, TestDuration integer, FlyWheelLog blob, HeartRateLog blob, Inertia integer, ProtocolID "
    "integer, SamplingMagnets integer);";

inline constexpr const char* kCreateTestSettings =
    "CREATE TABLE KorvelQVXTestSettings ( PersonID integer primary key not null, SeatHeight integer, "
    "TestTime integer, BrakeWeight integer, PersonWeight double, StartFoot integer );";

inline constexpr const char* kCreateTestSetup =
    "CREATE TABLE KorvelQVXTestSetup ( Name varchar(50), TestDuration integer, BrakeWeight integer, "
    "DefaultBrakeWeight integer, StartType integer, RPMForAutoStart integer, Inertia integer );";

// The counter table always holds exactly one row; it is created with it.
inline constexpr const char* kCreateCounterTable = "CREATE TABLE counter_table(n INTEGER);";
inline constexpr const char* kInsertCounterRow = "INSERT INTO counter_table VALUES(0);";

inline constexpr const char* kCreateProtocol =
    "CREATE TABLE KorvelQVXProtocol ( ID integer primary key not null, Name varchar(50), Creator "
    "varchar(50), Information text, Created double, Bouts integer, WorkTime integer, RestTime "
    "integer, RestType integer, StartType integer, RPMForAutoStart integer, Inertia integer, "
    "BrakeType integer, BrakeWeights blob);";

inline constexpr const char* kCreateBouts =
    "CREATE TABLE KorvelQVXBouts ( ExecuteNumber integer, BrakeWeight double, Duration integer, "
    "FlyWheelLog blob, HeartRateLog blob, TestID integer, Created double);";

struct QelTable {
    const char* name;
    const char* create;
};

// Every table of a complete file, in the order they are created.
inline constexpr std::array<QelTable, 10> kQelTables = {{
    {kGroupsTable, kCreateGroups},
    {kPersonsTable, kCreatePersons},
    {kSoftwareVersionTable, kCreateSoftwareVersion},
    {kTestReferencesTable, kCreateTestReferences},
    {kTestsTable, kCreateTests},
    {kTestSettingsTable, kCreateTestSettings},
    {kTestSetupTable, kCreateTestSetup},
    {kCounterTable, kCreateCounterTable},
    {kProtocolTable, kCreateProtocol},
    {kBoutsTable, kCreateBouts},
}};

// A column that files of earlier versions lack: the data manager adds it with
// this type and gives every existing row this value.
struct QelUpgradeColumn {
    const char* table;
    const char* column;
    const char* type;
    const char* value;
};

inline constexpr std::array<QelUpgradeColumn, 5> kUpgradeColumns = {{
    {kTestsTable, "ProtocolID", "integer", "0"},
    {kTestsTable, "SamplingMagnets", "integer", "1"},
    {kTestSettingsTable, "PersonWeight", "double", "0"},
    {kTestSettingsTable, "StartFoot", "integer", "0"},
    {kBoutsTable, "Created", "double", "0"},
}};
