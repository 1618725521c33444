#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "BenchProgramFolder.h"
#include "CQelBDataManager.h"
#include "GeneratedDatabase.h"
#include "Settings.h"
#include "TMainForm.h"

namespace {

using namespace GeneratedDatabase;

// What another running copy does to the file when it changes a person.
void ForeignChange()
{
    sqlite3* db = nullptr;
    sqlite3_open(Path().c_str(), &db);
    sqlite3_exec(db, "UPDATE counter_table SET n = n + 1", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// From the main window's construction (the whole start-up) to its first
// paint; "x_bare_scan" is that time over one bare scan of the file.
void BM_StartUpToShownMainWindow(benchmark::State& state)
{
    BenchProgramFolder folder(Path());
    double bare = 0;
    {
        const std::unique_ptr<CaQelDatabase> database = Connect(Path());
        bare = BareScanSeconds(database->GetHandle());
    }
    double starting = 0;
    for (auto _ : state) {
        Settings::Instance().Load();
        const auto start = std::chrono::steady_clock::now();
        {
            TMainForm form;
            form.show();
            QCoreApplication::processEvents();
            starting += Seconds(std::chrono::steady_clock::now() - start);
            if (!form.StartUpCompleted()) {
                state.SkipWithError("start-up did not complete");
                return;
            }
        }
    }
    state.counters["x_bare_scan"] = starting / static_cast<double>(state.iterations()) / bare;
}
BENCHMARK(BM_StartUpToShownMainWindow)->Unit(benchmark::kMillisecond);

// One tick of the change poll after another copy's change: the whole reload.
// "x_bare_scan" is that time over a bare scan of the same rows, one taken
// after each reload, so that both see the machine alike.
void BM_PollReload(benchmark::State& state)
{
    BenchProgramFolder folder(Path());
    Settings::Instance().Load();
    TMainForm form;
    sqlite3* db = CQelBDataManager::Instance().GetDatabase()->GetHandle();
    double reloading = 0;
    double scanning = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ForeignChange();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        form.TriggerTimerTimer();
        reloading += Seconds(std::chrono::steady_clock::now() - start);
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BareScan(db));
        scanning += Seconds(std::chrono::steady_clock::now() - start);
        state.ResumeTiming();
    }
    if (CQelBDataManager::Instance().CountPersons() != kPersons) {
        state.SkipWithError("not every person was loaded");
        return;
    }
    state.counters["x_bare_scan"] = reloading / scanning;
}
BENCHMARK(BM_PollReload)->Unit(benchmark::kMillisecond);

void BM_BareScanOfTheSameFile(benchmark::State& state)
{
    const std::unique_ptr<CaQelDatabase> database = Connect(Path());
    for (auto _ : state)
        benchmark::DoNotOptimize(BareScan(database->GetHandle()));
}
BENCHMARK(BM_BareScanOfTheSameFile)->Unit(benchmark::kMillisecond);

} // namespace
