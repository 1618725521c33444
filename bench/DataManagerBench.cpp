#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "CQelBDataManager.h"
#include "GeneratedDatabase.h"

namespace {

using namespace GeneratedDatabase;

void BM_BareScan(benchmark::State& state)
{
    const std::unique_ptr<CaQelDatabase> database = Connect(Path());
    for (auto _ : state)
        benchmark::DoNotOptimize(BareScan(database->GetHandle()));
}
BENCHMARK(BM_BareScan)->Unit(benchmark::kMillisecond);

// Rebuilds every cache, as the change poll and Refresh do; "x_bare_scan" is
// the time of one load over that of one bare scan of the same rows.
void BM_SetDatabase(benchmark::State& state)
{
    CQelBDataManager manager(Connect(Path()));
    const double bare = BareScanSeconds(manager.GetDatabase()->GetHandle());
    double loading = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        manager.SetDatabase(*manager.GetDatabase());
        loading += Seconds(std::chrono::steady_clock::now() - start);
    }
    if (manager.CountPersons() != kPersons) {
        state.SkipWithError("not every person was loaded");
        return;
    }
    state.counters["x_bare_scan"] = loading / static_cast<double>(state.iterations()) / bare;
}
BENCHMARK(BM_SetDatabase)->Unit(benchmark::kMillisecond);

} // namespace
