#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "DatabaseSync.h"
#include "GeneratedDatabase.h"

namespace {

constexpr int kGroups = 20;
constexpr int kPersons = 1000;
constexpr int kTestsPerPerson = 10;
constexpr int kPulsesPerLog = 250;

std::unique_ptr<CQelBDataManager> Open(const std::filesystem::path& file)
{
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    database->Open(file.string());
    return std::make_unique<CQelBDataManager>(std::move(database));
}

// 1 000 persons with 10 000 tests of one bout, written once for every run
// into a temporary folder that goes at exit with the target beside it.
class SourceFile {
public:
    static const std::filesystem::path& Path()
    {
        static SourceFile file;
        return file.path_;
    }

private:
    SourceFile()
    {
        folder_ = GeneratedDatabase::MakeTemporaryFolder("korvel-sync-bench");
        path_ = folder_ / "source.s3db";
        auto manager = Open(path_);
        sqlite3_exec(manager->GetDatabase()->GetHandle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        FlyWheelLog log;
        for (int i = 0; i < kPulsesPerLog; ++i)
            log.push_back(i * 4000);
        for (int g = 0; g < kGroups; ++g) {
            CQelGroup group;
            group.SetName("Group " + std::to_string(g));
            CQelGroup* stored = manager->AddGroup(group);
            for (int p = 0; p < kPersons / kGroups; ++p) {
                CQelPerson person(stored);
                person.SetLastName("Person " + std::to_string(g * 100 + p));
                CQelPerson* added = manager->AddPerson(person);
                for (int t = 0; t < kTestsPerPerson; ++t) {
                    CQelTest test(added);
                    test.SetCreated(38000 + t);
                    CQelBout bout;
                    bout.SetFlyWheelLog(log);
                    test.AddBout(bout);
                    manager->AddTest(test);
                }
            }
        }
        sqlite3_exec(manager->GetDatabase()->GetHandle(), "COMMIT", nullptr, nullptr, nullptr);
    }
    ~SourceFile() { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
    std::filesystem::path path_;
};

const std::filesystem::path& Source()
{
    return SourceFile::Path();
}

std::filesystem::path Target()
{
    return Source().parent_path() / "target.s3db";
}

void BM_SynchronizeIntoAnEmptyFile(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(Target());
        auto source = Open(Source());
        auto target = Open(Target());
        state.ResumeTiming();
        DatabaseSync::Copy(*source, *target, [](int, int, int, int) {});
    }
}
BENCHMARK(BM_SynchronizeIntoAnEmptyFile)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SynchronizeWithNothingToDo(benchmark::State& state)
{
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
    for (auto _ : state)
        std::filesystem::copy_file(Source(), Target(), std::filesystem::copy_options::overwrite_existing);
}
BENCHMARK(BM_CopyTheFile)->Unit(benchmark::kMillisecond);

} // namespace
