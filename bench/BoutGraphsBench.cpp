#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>

#include <memory>

#include "Analysis.h"
#include "CQelPerson.h"
#include "FlywheelInertia.h"
#include "GeneratedTest.h"
#include "TBoutAnalysisForm.h"

namespace {

// The windows need an application object; the benchmarks draw offscreen.
QApplication& Application()
{
    static int argc = 1;
    static char name[] = "korvel_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    return application;
}

// Ten 30-s bouts on a six-magnet flywheel.
struct TenBoutTest {
    TenBoutTest()
    {
        const SprintSetup setup{3, 6};
        SetFlywheelInertia(setup.Inertia);
        test.SetPerson(&person);
        test.SetPersonWeight(75500);
        test.SetTestDuration(30);
        AddGeneratedBouts(test, setup,
                          SprintPlans({5, 5.5f, 6, 6.5f, 7, 7.5f, 8, 8.5f, 9, 9.5f}), 41459.5);
    }
    CQelPerson person;
    CQelTest test;
};

const TenBoutTest& Test()
{
    static const TenBoutTest test;
    return test;
}

// The analysis the window builds when it opens, for comparison.
void BM_AnalyseBoutWindowTest(benchmark::State& state)
{
    const CQelTest& test = Test().test;
    for (auto _ : state) {
        Analysis analysis(&test);
        benchmark::DoNotOptimize(analysis.GetWorkDecrement());
    }
    state.SetLabel("10 bouts, 6 magnets");
}
BENCHMARK(BM_AnalyseBoutWindowTest)->Unit(benchmark::kMillisecond);

// Choosing "All": every curve of the ten bouts and their time-to-peak curves.
void BM_DrawAllBoutGraphs(benchmark::State& state)
{
    Application();
    TBoutAnalysisForm window(Test().test, true);
    window.resize(1019, 577);
    auto* combo = window.findChild<QComboBox*>("GraphComboBox");
    for (auto _ : state)
        emit combo->activated(0);
    state.SetLabel("10 bouts, 6 magnets");
}
BENCHMARK(BM_DrawAllBoutGraphs)->Unit(benchmark::kMillisecond);

} // namespace
