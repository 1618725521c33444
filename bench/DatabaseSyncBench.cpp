/*
 * Measures synchronising one SQLite database into another against a plain file copy. A generated
 * source file with groups, persons, protocols and one-bout tests is written once per person count
 * and cached until exit. DatabaseSync::Copy is then timed into an empty target and into an
 * identical one. Opening both databases and removing the old target happen with the timer paused.
 */
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "DatabaseSync.h"
#include "GeneratedDatabase.h"

namespace {

constexpr int kGroups = 20;
constexpr int kPersons = 1000;
constexpr int kTestsPerPerson = 10;
constexpr int kPulsesPerLog = 250;
constexpr int kProtocols = 3;

// The manager takes ownership of the opened SQLite database.
std::unique_ptr<CQelBDataManager> Open(const std::filesystem::path& file)
{
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    database->Open(file.string());
    return std::make_unique<CQelBDataManager>(std::move(database));
}

// Persons with 10 tests of one bout each, run with one of a few protocols,
// as a lab's are, written once for every run into a temporary folder that
// goes at exit with the targets beside it.
class SourceFile {
public:
    static const std::filesystem::path& Path(int persons)
    {
        // One source is built per person count on first request. The map's destructors remove each
        // folder, and the target beside it, at exit.
        static std::map<int, std::unique_ptr<SourceFile>> files;
        std::unique_ptr<SourceFile>& file = files[persons];
        if (!file)
            file.reset(new SourceFile(persons));
        return file->path_;
    }

    ~SourceFile() { std::filesystem::remove_all(folder_); }

private:
    explicit SourceFile(int persons)
    {
        folder_ = GeneratedDatabase::MakeTemporaryFolder("korvel-sync-bench");
        path_ = folder_ / "source.s3db";
        auto manager = Open(path_);
        // Wrapping every insert in one transaction, committed at the end of the constructor,
        // writes the file once instead of committing each insert on its own.
        sqlite3_exec(manager->GetDatabase()->GetHandle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        FlyWheelLog log;
        // A single 250-stamp log, spaced 4000 apart, is shared by every bout.
        for (int i = 0; i < kPulsesPerLog; ++i)
            log.push_back(i * 4000);
        std::vector<const CQelProtocol*> protocols;
        for (int p = 0; p < kProtocols; ++p) {
            CQelProtocol protocol;
            protocol.SetName("Protocol " + std::to_string(p));
            protocol.SetWorkTime(30);
            protocol.SetBrakeWeights({7.5});
            // The stored protocol pointers are what the tests refer to, not the local copies.
            protocols.push_back(manager->AddProtocol(protocol));
        }
        for (int g = 0; g < kGroups; ++g) {
            CQelGroup group;
            group.SetName("Group " + std::to_string(g));
            CQelGroup* stored = manager->AddGroup(group);
            // Integer division: 100 persons give 5 per group and 3000 give 150. A remainder below
            // 20 is dropped.
            for (int p = 0; p < persons / kGroups; ++p) {
                CQelPerson person(stored);
                // This reads as (g*persons)/kGroups + p, so with 1000 persons group 2 names
                // persons 100 to 149 and names stay distinct.
                person.SetLastName("Person " + std::to_string(g * persons / kGroups + p));
                CQelPerson* added = manager->AddPerson(person);
                for (int t = 0; t < kTestsPerPerson; ++t) {
                    CQelTest test(added);
                    test.SetCreated(38000 + t);
                    // Tests cycle through the protocols 0, 1, 2, 0, and so on.
                    test.SetProtocol(protocols[static_cast<std::size_t>(t % kProtocols)]);
                    CQelBout bout;
                    bout.SetFlyWheelLog(log);
                    test.AddBout(bout);
                    manager->AddTest(test);
                }
            }
        }
        sqlite3_exec(manager->GetDatabase()->GetHandle(), "COMMIT", nullptr, nullptr, nullptr);
    }

    std::filesystem::path folder_;
    std::filesystem::path path_;
};

const std::filesystem::path& Source(int persons = kPersons)
{
    return SourceFile::Path(persons);
}

std::filesystem::path Target(int persons = kPersons)
{
    return Source(persons).parent_path() / "target.s3db";
}

// The argument is the number of persons, ten tests each.
void BM_SynchronizeIntoAnEmptyFile(benchmark::State& state)
{
    const int persons = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Removing the target makes every copy start from an empty file. A missing file is not an
        // error here.
        std::filesystem::remove(Target(persons));
        auto source = Open(Source(persons));
        auto target = Open(Target(persons));
        state.ResumeTiming();
        // The progress callback is ignored.
        DatabaseSync::Copy(*source, *target, [](int, int, int, int) {});
    }
}
// The arguments are 100, 1000 and 3000 persons, each run once because a copy changes the target.
BENCHMARK(BM_SynchronizeIntoAnEmptyFile)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Arg(kPersons / 10)->Arg(kPersons)->Arg(kPersons * 3);

void BM_SynchronizeWithNothingToDo(benchmark::State& state)
{
    // A byte copy of the source leaves the sync nothing to transfer.
    std::filesystem::copy_file(Source(), Target(), std::filesystem::copy_options::overwrite_existing);
    for (auto _ : state) {
        state.PauseTiming();
        auto source = Open(Source());
        auto target = Open(Target());
        state.ResumeTiming();
        DatabaseSync::Copy(*source, *target, [](int, int, int, int) {});
    }
}
BENCHMARK(BM_SynchronizeWithNothingToDo)->Unit(benchmark::kMillisecond)->Iterations(1);

// What the two runs above compare with: a plain copy of the file.
void BM_CopyTheFile(benchmark::State& state)
{
    // Overwriting the same target each iteration times only the copy.
    for (auto _ : state)
        std::filesystem::copy_file(Source(), Target(), std::filesystem::copy_options::overwrite_existing);
}
BENCHMARK(BM_CopyTheFile)->Unit(benchmark::kMillisecond);

} // namespace
