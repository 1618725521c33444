#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchProgramFolder.h"
#include "BoutComparison.h"
#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "CQelGroup.h"
#include "CQelProtocol.h"
#include "GeneratedDatabase.h"
#include "GeneratedTests.h"
#include "ResultChart.h"
#include "Settings.h"
#include "TBoutComparisonForm.h"
#include "TMainBrowserForm.h"
#include "TMainForm.h"

namespace {

using GeneratedDatabase::Seconds;

constexpr int kTests = 1000;
constexpr int kBouts = 6;

// A file of one group whose 1 000 persons have one test of six 30-s bouts
// each (six magnets), all of one six-bout protocol; made once per run.
class ComparisonFile {
public:
    static const std::filesystem::path& Path()
    {
        static ComparisonFile file;
        return file.path_;
    }

private:
    ComparisonFile()
    {
        folder_ = GeneratedDatabase::MakeTemporaryFolder("korvel-comparison");
        path_ = folder_ / "comparison.s3db";
        auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
        database->Open(path_.string());
        CQelBDataManager manager(std::move(database));
        sqlite3* handle = manager.GetDatabase()->GetHandle();
        sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        CQelGroup group;
        group.SetName("Sprinters");
        CQelGroup* storedGroup = manager.AddGroup(group);
        CQelProtocol protocol;
        protocol.SetName("Six sprints");
        protocol.SetBrakeWeights(std::vector<double>(kBouts, 7.5));
        const CQelProtocol* storedProtocol = manager.AddProtocol(protocol);
        const GeneratedTestSet set =
            GenerateTests({.tests = kTests, .bouts = kBouts, .magnets = 6, .boutSeconds = 30});
        for (const CQelTest& generated : set.tests) {
            CQelPerson person = *generated.GetPerson();
            person.SetGroup(storedGroup);
            CQelTest test = generated;
            test.SetPerson(manager.AddPerson(person));
            test.SetProtocol(storedProtocol);
            manager.AddTest(test);
        }
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    }
    ~ComparisonFile() { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
    std::filesystem::path path_;
};

// The running program on the file, its browser showing the group.
struct Program {
    Program() : folder(ComparisonFile::Path())
    {
        Settings::Instance().Load();
        form = std::make_unique<TMainForm>();
        form->show();
        QCoreApplication::processEvents();
        browser = dynamic_cast<TMainBrowserForm*>(form->Browser());
        group = &CQelBDataManager::Instance().GetGroups().front();
    }

    BenchProgramFolder folder;
    std::unique_ptr<TMainForm> form;
    TMainBrowserForm* browser = nullptr;
    CQelGroup* group = nullptr;
};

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

// From the group's Compare to the drawn window. The counters split it:
// "loading_ms" the tests' bouts read from the file, "engine_ms" the engine
// alone on the same tests, "drawing_ms" the open window drawn once more,
// "rest_ms" what is left (the options dialog, the window's copies of the
// tests, its grid and charts filled).
void BM_OpenGroupComparison(benchmark::State& state)
{
    Program program;
    double opening = 0;
    double drawing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        program.browser->ShowGroupView(program.group);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        TBoutComparisonForm* window = CompareGroup(program);
        opening += Seconds(std::chrono::steady_clock::now() - start);
        state.PauseTiming();
        if (!window || window->GetRecords().size() != kTests) {
            state.SkipWithError("the window did not compare every test");
            return;
        }
        drawing += DrawingSeconds(*window);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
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
}
BENCHMARK(BM_OpenGroupComparison)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
