#include <benchmark/benchmark.h>

#include "AnalysisCalculator.h"

namespace {

// A steady 30-s bout at about 120 rpm.
FlyWheelLog SteadyBout(int magnets, int seconds)
{
    FlyWheelLog log{100, -1, 1000};
    const int step = 57600 * 14 / 52 / 2 / magnets;
    for (int count = 1000 + step; count < 1000 + seconds * 57600 + 10 * step; count += step)
        log.push_back(count);
    return log;
}

void BM_AnalyseSteadyBout(benchmark::State& state)
{
    const int magnets = static_cast<int>(state.range(0));
    const int seconds = static_cast<int>(state.range(1));
    const FlyWheelLog log = SteadyBout(magnets, seconds);
    const double ratio = magnets == 1 ? 0.2692 : 0.0449;
    for (auto _ : state) {
        AnalysisCalculator calc;
        benchmark::DoNotOptimize(calc.Analyse(7.5f, log, ratio, seconds, 1));
    }
}
BENCHMARK(BM_AnalyseSteadyBout)->Args({1, 30})->Args({6, 30})->Args({1, 120})->Args({6, 120});

} // namespace
