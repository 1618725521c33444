/*
 * Benchmarks the bout analysis: the calculator on a synthetic steady log, on generated sprints and
 * on a generated ten-bout test, plus the plain analysis on the same generated sprints as a
 * yardstick. Each benchmark builds its logs once before timing, so only the analysis is measured.
 * The generated-bout cases share AnalyseBouts, which sets the flywheel inertia from the setup and
 * reports a per-bout time. The plain benchmark sets that inertia itself.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "AnalysisCalculator.h"
#include "FlywheelInertia.h"
#include "PulseLogGenerator.h"
#include "StraightforwardAnalysis.h"

namespace {

// A steady 30-s bout at about 120 rpm.
FlyWheelLog SteadyBout(int magnets, int seconds)
{
    FlyWheelLog log{100, -1, 1000};
    // Integer steps between pulses, with 57600 counts to a second as the loop bound uses: 57600*14
    // = 806400, /52 = 15507, /2 = 7753 counts for one magnet, and 7753/6 = 1292 for six.
    const int step = 57600 * 14 / 52 / 2 / magnets;
    // The log runs ten steps past the bout's end. For one magnet and 30 s, counts 1000 + k*7753
    // stay below 1000 + 1728000 + 77530 for k = 1..232, which gives 232 pulses.
    for (int count = 1000 + step; count < 1000 + seconds * 57600 + 10 * step; count += step)
        log.push_back(count);
    return log;
}

void BM_AnalyseSteadyBout(benchmark::State& state)
{
    const int magnets = static_cast<int>(state.range(0));
    const int seconds = static_cast<int>(state.range(1));
    const FlyWheelLog log = SteadyBout(magnets, seconds);
    const double ratio = PulseLogGenerator::PulseRatio(magnets);
    // A fresh calculator each iteration keeps results of one pass out of the next.
    for (auto _ : state) {
        AnalysisCalculator calc;
        // The arguments stand where AnalyseBouts passes brake kilograms, log, pulse ratio,
        // duration and start type.
        benchmark::DoNotOptimize(calc.Analyse(7.5f, log, ratio, seconds, 1));
    }
}
// Each pair is {magnets, seconds}.
BENCHMARK(BM_AnalyseSteadyBout)->Args({1, 30})->Args({6, 30})->Args({1, 120})->Args({6, 120});

// Analyses every bout once per iteration; reports the time per bout.
void AnalyseBouts(benchmark::State& state, const SprintSetup& setup,
                  const std::vector<GeneratedBout>& bouts)
{
    SetFlywheelInertia(setup.Inertia);
    for (auto _ : state) {
        for (const GeneratedBout& b : bouts) {
            AnalysisCalculator calc;
            // A failed analysis ends the whole benchmark with an error instead of timing a partial
            // pass.
            if (!calc.Analyse(b.Plan.BrakeKg, b.StoredLog, b.PulseRatio, b.Plan.Duration,
                              b.Plan.StartType)) {
                state.SkipWithError("a generated bout was not analysed");
                return;
            }
            benchmark::DoNotOptimize(calc.GetPeakPower());
        }
    }
    // The bout count is multiplied by the iterations, divided by the elapsed time, then inverted,
    // so "per_bout" is seconds per bout.
    state.counters["per_bout"] = benchmark::Counter(
        double(bouts.size()), benchmark::Counter::kIsIterationInvariantRate |
                                  benchmark::Counter::kInvert);
}

// A generated sprint: one magnet or six, 30 s or 120 s.
void BM_AnalyseSprint(benchmark::State& state)
{
    // The second field is the magnet count taken from the first argument.
    const SprintSetup setup{1, static_cast<int>(state.range(0))};
    BoutPlan plan;
    plan.Duration = static_cast<std::int32_t>(state.range(1));
    AnalyseBouts(state, setup, {PulseLogGenerator(setup).NextBout(plan)});
}
BENCHMARK(BM_AnalyseSprint)->Args({1, 30})->Args({6, 30})->Args({1, 120})->Args({6, 120});

// The same sprints analysed the plain way, the yardstick of the calculator's
// speed: every window summed point by point, every search a scan.
void BM_AnalyseSprintStraightforward(benchmark::State& state)
{
    const SprintSetup setup{1, static_cast<int>(state.range(0))};
    BoutPlan plan;
    plan.Duration = static_cast<std::int32_t>(state.range(1));
    const GeneratedBout b = PulseLogGenerator(setup).NextBout(plan);
    // This path does not go through AnalyseBouts, so it sets the inertia itself, before the timed
    // loop.
    SetFlywheelInertia(setup.Inertia);
    for (auto _ : state) {
        const auto analysis = StraightforwardAnalysis::Analyse(
            b.Plan.BrakeKg, b.StoredLog, b.PulseRatio, b.Plan.Duration, b.Plan.StartType);
        // An empty result means the bout was not analysed.
        if (!analysis) {
            state.SkipWithError("a generated bout was not analysed");
            return;
        }
        benchmark::DoNotOptimize(analysis->PeakPower);
    }
}
BENCHMARK(BM_AnalyseSprintStraightforward)->Args({1, 30})->Args({6, 30})->Args({1, 120})->Args({6, 120});

// Ten 10-s sprints with 30 s of rest between them.
void BM_AnalyseTenBoutTest(benchmark::State& state)
{
    // Every plan is a 10-s sprint preceded by 30 s of rest; Test builds one bout for each of the
    // ten plans.
    const SprintSetup setup{2, static_cast<int>(state.range(0))};
    std::vector<BoutPlan> plans(10);
    for (BoutPlan& plan : plans) {
        plan.Duration = 10;
        plan.RestBefore = 30.0;
    }
    AnalyseBouts(state, setup, PulseLogGenerator::Test(setup, plans));
}
BENCHMARK(BM_AnalyseTenBoutTest)->Arg(1)->Arg(6);

} // namespace
