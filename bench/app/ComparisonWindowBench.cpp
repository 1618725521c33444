#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <vector>

#include "BoutComparison.h"
#include "CQelBDataManager.h"
#include "CQelGroup.h"
#include "GeneratedDatabase.h"
#include "ResultChart.h"
#include "SixBoutGroupProgram.h"
#include "TBoutComparisonForm.h"
#include "TMainBrowserForm.h"

namespace {

using GeneratedDatabase::ResidentMegabytes;
using GeneratedDatabase::Seconds;

using Program = SixBoutGroupProgram;


TBoutComparisonForm* OpenComparisonWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TBoutComparisonForm*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// The group's Compare as the user gives it: the options dialog answered
// with its Compare button, then the window shown and drawn. Null when no
// window came.
TBoutComparisonForm* CompareGroup(Program& program)
{
    QTimer::singleShot(0, [] {
        if (QWidget* options = QApplication::activeModalWidget())
            if (auto* compare = options->findChild<QAbstractButton*>("CompareButton"))
                compare->click();
    });
    program.browser->CompareGroup();
    TBoutComparisonForm* window = OpenComparisonWindow();
    if (window)
        window->repaint();
    return window;
}

// What the window draws once its records are made: every chart plotted
// and the whole window painted.
double DrawingSeconds(TBoutComparisonForm& window)
{
    const auto start = std::chrono::steady_clock::now();
    for (ResultChart* chart : window.findChildren<ResultChart*>())
        chart->replot();
    window.repaint();
    return Seconds(std::chrono::steady_clock::now() - start);
}

struct Parts {
    double loading = 0; // the group's bouts read from the file
    double engine = 0;  // the engine alone, on its parallel path as the window runs it
};

// The parts of the opening that come before the window, over the group's
// tests as the browser hands them over.
Parts PartsBeforeTheWindow(CQelGroup& group)
{
    CQelBDataManager& manager = CQelBDataManager::Instance();
    std::vector<CQelTest*> tests;
    for (CQelPerson& person : group.GetPersons())
        for (CQelTest& test : manager.GetTests(person))
            tests.push_back(&test);
    Parts parts;
    auto start = std::chrono::steady_clock::now();
    manager.LoadBouts(tests);
    parts.loading = Seconds(std::chrono::steady_clock::now() - start);
    start = std::chrono::steady_clock::now();
    BoutComparison engine;
    engine.SetTests({tests.begin(), tests.end()});
    engine.Calculate();
    parts.engine = Seconds(std::chrono::steady_clock::now() - start);
    return parts;
}

// From the group's Compare to the drawn window, for a group of as many
// six-bout tests as the argument. The counters split it: "loading_ms" the
// tests' bouts read from the file, "engine_ms" the engine alone on the same
// tests, "drawing_ms" the open window drawn once more, "rest_ms" what is left
// (the options dialog, the window's copies of the tests, its grid and charts
// filled). "first_ms" is the first opening in the process, which also pays
// for the fresh memory it takes; "rss_mb" the program's resident memory
// after the openings, their windows closed, "rss_start_mb" before them.
void BM_OpenGroupComparison(benchmark::State& state)
{
    const auto tests = static_cast<std::size_t>(state.range(0));
    Program program(static_cast<int>(tests));
    const double residentAtStart = ResidentMegabytes();
    double opening = 0;
    double first = -1;
    double drawing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        program.browser->ShowGroupView(program.group);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        TBoutComparisonForm* window = CompareGroup(program);
        const double seconds = Seconds(std::chrono::steady_clock::now() - start);
        opening += seconds;
        if (first < 0)
            first = seconds;
        state.PauseTiming();
        if (!window || window->GetRecords().size() != tests) {
            state.SkipWithError("the window did not compare every test");
            return;
        }
        drawing += DrawingSeconds(*window);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    const double resident = ResidentMegabytes();
    Parts parts;
    for (int run = 0; run < 3; ++run) { // the best of three, as quiet as the machine gets
        const Parts next = PartsBeforeTheWindow(*program.group);
        parts.loading = run ? std::min(parts.loading, next.loading) : next.loading;
        parts.engine = run ? std::min(parts.engine, next.engine) : next.engine;
    }
    state.counters["loading_ms"] = parts.loading * 1000;
    state.counters["engine_ms"] = parts.engine * 1000;
    state.counters["drawing_ms"] = drawing / n * 1000;
    state.counters["rest_ms"] = ((opening - drawing) / n - parts.loading - parts.engine) * 1000;
    state.counters["first_ms"] = first * 1000;
    state.counters["rss_start_mb"] = residentAtStart;
    state.counters["rss_mb"] = resident;
}
BENCHMARK(BM_OpenGroupComparison)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Arg(1000)->Arg(10000);

} // namespace
