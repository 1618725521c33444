/*
 * Times importing a generated older-format database into an empty SQLite file. The older database
 * is written once into a temporary folder on first use and removed at exit. Each iteration deletes
 * the previous import file and opens a fresh manager outside the timer, then times only the
 * import.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "GeneratedDatabase.h"
#include "OldDatabaseFolder.h"
#include "OldDatabaseImport.h"

namespace {

constexpr int kGroups = 20;
constexpr int kPersons = 1000;
constexpr int kTests = 20000;
// About a 30-s test with one magnet.
constexpr int kPulsesPerLog = 250;

// Each stamp is written as four bytes, least significant first. Seed 2 and pulse 1 give 6000 =
// 0x1770, stored as 0x70 0x17 0x00 0x00, so each log is 1000 bytes.
std::string FlywheelBytes(int seed)
{
    std::string bytes;
    for (int i = 0; i < kPulsesPerLog; ++i) {
        const std::uint32_t stamp = static_cast<std::uint32_t>(seed * 1000 + i * 4000);
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<char>((stamp >> (8 * b)) & 0xFF));
    }
    return bytes;
}

// The older database, written once for every run into a temporary folder
// that goes at exit with the imported file beside it (some 56 MB together).
class OldDatabase {
public:
    // The function-local static is built on first call, and its destructor removes the folder at
    // exit.
    static const std::filesystem::path& Folder()
    {
        static OldDatabase database;
        return database.folder_;
    }

private:
    OldDatabase() : folder_(GeneratedDatabase::MakeTemporaryFolder("korvel-import-bench"))
    {
        std::vector<OldGroupRow> groups;
        for (int g = 1; g <= kGroups; ++g)
            groups.push_back({g, "Group " + std::to_string(g), "Anna", "Berg " + std::to_string(g)});
        std::vector<OldPersonRow> persons;
        for (int p = 1; p <= kPersons; ++p)
            persons.push_back({p, 1 + p % kGroups, "First", "Last " + std::to_string(p), p % 2 ? "M" : "F",
                               30000.0 + p, 70000.0, 175});
        std::vector<OldTestRow> tests;
        for (int t = 1; t <= kTests; ++t)
            tests.push_back({t, 1 + t % kPersons, 38000.0 + t * 0.01, "Supervisor", "", FlywheelBytes(t),
                             std::string(60, '\x01')});
        WriteOldGroups(folder_, groups);
        WriteOldPersons(folder_, persons);
        WriteOldSetups(folder_, {"Wingate 30"});
        WriteOldSettings(folder_, {{1, 40, 30}});
        WriteOldTests(folder_, tests);
    }
    ~OldDatabase() { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

// 1 000 persons with 20 000 tests into an empty file.
void BM_ImportOldDatabase(benchmark::State& state)
{
    const std::filesystem::path old = OldDatabase::Folder();
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path file = old / "import.s3db";
        // Deleting the previous import means every run imports into an empty file.
        std::filesystem::remove(file);
        auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
        database->Open(file.string());
        CQelBDataManager manager(std::move(database));
        state.ResumeTiming();
        OldDatabaseImport import(manager, [](const std::string&) {}, [](int, int) {});
        benchmark::DoNotOptimize(import.ImportOldDatabase(old.string() + "/", true));
    }
}
// One iteration, since a run leaves the file filled.
BENCHMARK(BM_ImportOldDatabase)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
