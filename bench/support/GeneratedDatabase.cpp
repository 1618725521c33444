/*
 * Generates the benchmark database with raw SQLite inserts and gives the benchmarks their helpers.
 * Generate creates the schema and counter row, then writes groups, persons, protocols, tests and
 * bouts in one transaction through Insert, and WriteLabFile has a data manager open the result
 * once. KeptFile decides where a generated file lives and runs its maker only when needed, while
 * TemporaryFolders removes folders at exit. BareScan and BareScanSeconds give the raw-read
 * baseline the benchmarks divide by, and Seconds and ResidentMegabytes turn time and memory into
 * the counters' units.
 */
#include "GeneratedDatabase.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "PulseLog.h"
#include "QelSchema.h"

namespace GeneratedDatabase {

namespace {

// Only tests with bouts get them, two each.
constexpr int kBoutsPerTest = 2;
// About a 30-s bout with one magnet.
constexpr int kPulsesPerLog = 250;

// DONE and ROW count as success too, so one check serves prepare, bind and step; anything else
// throws with the connection's message.
void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// One prepared insert, run once per row.
class Insert {
public:
    // The statement is prepared once here and reused for every row until the destructor finalizes
    // it.
    Insert(sqlite3* db, const char* sql) : db_(db) { Check(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr), db); }
    ~Insert() { sqlite3_finalize(stmt_); }
    // Parameters are bound in call order; next_ starts at 1 because SQLite counts parameters from
    // 1.
    Insert& Int(std::int64_t value) { return Bound(sqlite3_bind_int64(stmt_, next_++, value)); }
    Insert& Real(double value) { return Bound(sqlite3_bind_double(stmt_, next_++, value)); }
    Insert& Text(const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as "Group " + id may
        // be gone before Run.
        return Bound(sqlite3_bind_text(stmt_, next_++, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    }
    Insert& Blob(const LogBlob& blob)
    {
        return Bound(sqlite3_bind_blob(stmt_, next_++, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT));
    }
    // After each step the statement is reset and next_ returns to 1, so every row binds all its
    // parameters afresh.
    void Run()
    {
        Check(sqlite3_step(stmt_), db_);
        sqlite3_reset(stmt_);
        next_ = 1;
    }

private:
    Insert& Bound(int rc)
    {
        Check(rc, db_);
        return *this;
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int next_ = 1;
};

LogBlob PulseLog(int seed)
{
    // Three fixed values, then 249 pulses spaced by 7000 + seed % 500: seed 3 gives 8003, 15006
    // and so on, 252 values in all.
    std::vector<std::int32_t> log{100, -1, 1000};
    for (int i = 1; i < kPulsesPerLog; ++i)
        log.push_back(1000 + i * (7000 + seed % 500));
    return EncodeLog(log);
}

// Persons are spread over the groups and tests over the persons in turn, so
// that the rows of one person lie all over the tests table, as they do in a
// file filled over years. Every other test has bouts and no log of its own.
void Generate(const std::filesystem::path& path)
{
    sqlite3* db = nullptr;
    Check(sqlite3_open(path.c_str(), &db), db);
    // Closes the connection however the function ends; when a Check throws, COMMIT is never
    // reached.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> closer(db, sqlite3_close);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (const QelTable& table : kQelTables)
        Check(sqlite3_exec(db, table.create, nullptr, nullptr, nullptr), db);
    Check(sqlite3_exec(db, kInsertCounterRow, nullptr, nullptr, nullptr), db);
    {
        Insert group(db, "INSERT INTO Groups (ID, Name, ContactLastName, Created) VALUES (?, ?, ?, ?)");
        for (int id = 1; id <= kGroups; ++id)
            group.Int(id).Text("Group " + std::to_string(id)).Text("Coach").Real(41000.5).Run();
        Insert person(db, "INSERT INTO Persons (ID, LastName, FirstName, GroupID, Sex, DateOfBirth, Height, Weight, "
                          "Created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Person 1 is named "Person 2919" (7919 % 5000) and belongs to group 2; person 50 belongs
        // to group 1.
        for (int id = 1; id <= kPersons; ++id)
            person.Int(id)
                .Text("Person " + std::to_string(id * 7919 % kPersons))
                .Text("First")
                .Int(id % kGroups + 1)
                .Text(id % 2 ? "M" : "F")
                .Real(30000 + id)
                .Int(180)
                .Int(75000)
                .Real(41000.5)
                .Run();
        Insert protocol(db, "INSERT INTO KorvelQVXProtocol (ID, Name, Bouts, WorkTime, BrakeWeights) "
                            "VALUES (?, ?, 2, 30, ?)");
        for (int id = 1; id <= 5; ++id)
            protocol.Int(id).Text("Protocol " + std::to_string(id)).Blob(LogBlob(16, 0)).Run();
        Insert test(db, "INSERT INTO KorvelQVXTests (ID, PersonID, Created, Name, Supervisor, AdditionalInfo, "
                        "PersonWeight, BrakeWeight, TestDuration, FlyWheelLog, HeartRateLog, Inertia, ProtocolID, "
                        "SamplingMagnets) VALUES (?, ?, ?, ?, 'Supervisor', 'Info', 75000, 5000, 30, ?, ?, 0, ?, 2692)");
        Insert bout(db, "INSERT INTO KorvelQVXBouts (ExecuteNumber, BrakeWeight, Duration, FlyWheelLog, HeartRateLog, "
                        "TestID, Created) VALUES (?, 5.0, 30, ?, ?, ?, 41000.5)");
        const LogBlob heartRate = EncodeLog(std::vector<std::int32_t>(30, 60000));
        for (int id = 1; id <= kTests; ++id) {
            // Test 4 has bouts: person 5, protocol 5, empty logs of its own, and bouts numbered 0
            // and 1 whose logs use seeds 4 and 5. Test 3 carries its own pulse and heart-rate logs
            // and protocol 0.
            const bool withBouts = id % 2 == 0;
            test.Int(id)
                .Int(id % kPersons + 1)
                .Real(41000.5 + id)
                .Text("Test " + std::to_string(id * 31 % 1000))
                .Blob(withBouts ? LogBlob{} : PulseLog(id))
                .Blob(withBouts ? LogBlob{} : heartRate)
                .Int(withBouts ? id % 5 + 1 : 0)
                .Run();
            for (int number = 0; withBouts && number < kBoutsPerTest; ++number)
                bout.Int(number).Blob(PulseLog(id + number)).Blob(heartRate).Int(id).Run();
        }
    }
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

} // namespace

std::unique_ptr<CaQelDatabase> Connect(const std::filesystem::path& path)
{
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    if (!database->Open(path.string()))
        throw std::runtime_error("cannot open the generated file");
    return database;
}

namespace {

// Temporary folders of generated files, removed at exit.
class TemporaryFolders {
public:
    // The function-local static is destroyed at exit, and its destructor then removes every folder
    // made through it.
    static std::filesystem::path Make(const std::string& prefix)
    {
        static TemporaryFolders folders;
        return folders.made_.emplace_back(MakeTemporaryFolder(prefix));
    }

private:
    TemporaryFolders() = default;
    ~TemporaryFolders()
    {
        for (const std::filesystem::path& folder : made_)
            std::filesystem::remove_all(folder);
    }

    std::vector<std::filesystem::path> made_;
};

// Reads every column of every row of a table, and nothing more.
std::int64_t ScanTable(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db);
    std::int64_t bytes = 0;
    // Stops at the first step that returns anything but a row.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
            // Fetching each column as a blob makes SQLite produce its bytes, and the byte sum
            // gives a result that depends on every column.
            benchmark::DoNotOptimize(sqlite3_column_blob(stmt, column));
            bytes += sqlite3_column_bytes(stmt, column);
        }
    }
    sqlite3_finalize(stmt);
    return bytes;
}

} // namespace

void WriteLabFile(const std::filesystem::path& path)
{
    Generate(path);
    CQelBDataManager manager(Connect(path));
}

const std::filesystem::path& Path()
{
    // Made on the first call in a process; later calls return the same path.
    static const std::filesystem::path path = KeptFile("lab-5000-persons-50000-tests.s3db", WriteLabFile);
    return path;
}

std::filesystem::path KeptFile(const std::string& name, const std::function<void(const std::filesystem::path&)>& make)
{
    const char* kept = std::getenv("KORVEL_BENCH_DATA");
    // An unset or empty KORVEL_BENCH_DATA means a temporary file made anew in each run.
    if (kept == nullptr || *kept == '\0') {
        const std::filesystem::path path = TemporaryFolders::Make("korvel-bench") / name;
        make(path);
        return path;
    }
    std::filesystem::create_directories(kept);
    const std::filesystem::path path = std::filesystem::path(kept) / name;
    if (!std::filesystem::exists(path)) {
        // Written aside and renamed, so that a run stopped half way leaves
        // no half file for the next one.
        std::filesystem::path part = path;
        part += ".part";
        // A .part left by an earlier stopped run is removed before writing anew.
        std::filesystem::remove(part);
        make(part);
        std::filesystem::rename(part, path);
    }
    return path;
}

std::int64_t BareScan(sqlite3* db)
{
    // The four tables the data manager loads; the bouts table is not read.
    return ScanTable(db, "SELECT * FROM Groups") + ScanTable(db, "SELECT * FROM Persons") +
           ScanTable(db, "SELECT * FROM KorvelQVXProtocol") + ScanTable(db, "SELECT * FROM KorvelQVXTests");
}

std::filesystem::path MakeTemporaryFolder(const std::string& prefix)
{
    // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer.
    std::string folder = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(folder.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    return folder;
}

double Seconds(const std::chrono::steady_clock::duration& duration)
{
    return std::chrono::duration<double>(duration).count();
}

double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    // The second field of statm is resident pages: 25 600 pages of 4 096 bytes give 100 MB. An
    // unreadable file leaves it 0.
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double BareScanSeconds(sqlite3* db)
{
    // Starts high so that the first run's time always replaces it.
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BareScan(db));
        best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
    }
    return best;
}

} // namespace GeneratedDatabase
