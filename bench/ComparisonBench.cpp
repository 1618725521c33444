#include <benchmark/benchmark.h>

#include "BoutComparison.h"
#include "FlywheelInertia.h"
#include "GeneratedTests.h"
#include "UserNotification.h"

namespace {

// 1 000 stored tests of six 30-s bouts on a six-magnet flywheel, loaded.
const GeneratedTestSet& ThousandTests()
{
    static const GeneratedTestSet set = [] {
        SetFlywheelInertia(0.91f);
        return GenerateTests({.tests = 1000, .bouts = 6, .magnets = 6, .boutSeconds = 30});
    }();
    return set;
}

// Turns the tests into comparison records: on the calling thread alone
// (argument 1) or on the machine's worker threads (argument 0).
void BM_CompareThousandSixBoutTests(benchmark::State& state)
{
    const GeneratedTestSet& set = ThousandTests();
    for (auto _ : state) {
        BoutComparison engine;
        if (state.range(0) != 0) // 0 keeps the engine's own choice
            engine.SetWorkerCount(static_cast<unsigned>(state.range(0)));
        engine.SetTests(set.Pointers());
        if (engine.Calculate() != 1000) {
            state.SkipWithError("not every test made a record");
            return;
        }
    }
}
BENCHMARK(BM_CompareThousandSixBoutTests)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
