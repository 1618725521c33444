/*
 * Benchmarks the browser's container view over 50 000 generated tests: filling a tree view,
 * sorting it by each column, and a bare stable sort of the same rows for comparison. The generated
 * data is built once and shared. Its persons and tests sit in std::list so the pointers that tests
 * and rows keep to them stay valid while more are added.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>

#include <algorithm>
#include <list>
#include <random>
#include <vector>

#include "BrowserModel.h"
#include "BrowserRowData.h"
#include "CQelGroup.h"
#include "CQelPerson.h"
#include "CQelTest.h"

namespace {

constexpr int kTests = 50000;

// A window system for the list view, without a display.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "korvel_bench";
    static char* argv[] = {name, nullptr};
    // The platform is chosen when QApplication is constructed, so the variable must be set before
    // the static is first built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// 50 000 tests of 500 persons as the container holds them, with a tenth of
// the dates shared (one import writes many tests of one moment).
struct Tests {
    Tests()
    {
        group.SetName("Group");
        for (int p = 0; p < 500; ++p) {
            CQelPerson person(&group);
            person.SetLastName("Person" + std::to_string(p));
            person.SetFirstName("First");
            persons.push_back(person);
        }
        // A fixed seed gives the same dates and supervisors on every run.
        std::mt19937 random(7);
        auto person = persons.begin();
        for (int i = 0; i < kTests; ++i) {
            CQelTest test(&*person);
            test.SetID(i + 1);
            // Every tenth test (i % 10 == 0) gets exactly 45000.0. The rest get a whole day from
            // 40000 to 44999 plus a fraction of a day.
            test.SetCreated(i % 10 == 0 ? 45000.0 : 40000.0 + random() % 5000 + (random() % 86400) / 86400.0);
            test.SetSupervisor(random() % 2 ? "alice" : "Bob");
            tests.push_back(test);
            // Persons are used round robin, so each of the 500 gets 100 tests.
            if (++person == persons.end())
                person = persons.begin();
        }
    }
    // Builds one header node whose children are a row for each test, pointing into the list.
    std::vector<BrowserModel::Node> Rows()
    {
        std::vector<BrowserModel::Node> rows(1);
        rows[0].row = {BrowserRowData::kHeader, nullptr, nullptr, nullptr, BrowserRows::HeaderText(kTests)};
        rows[0].children.reserve(tests.size());
        for (CQelTest& test : tests)
            rows[0].children.push_back({BrowserRowData::kTest, nullptr, nullptr, &test, {}});
        return rows;
    }

    CQelGroup group;
    std::list<CQelPerson> persons;
    std::list<CQelTest> tests;
};

Tests& Data()
{
    static Tests data;
    return data;
}

void BM_ContainerViewFill(benchmark::State& state)
{
    App();
    QTreeView view;
    // Uniform row heights let the view size rows without measuring each one.
    view.setUniformRowHeights(true);
    view.resize(800, 600);
    BrowserModel model;
    view.setModel(&model);
    view.show();
    for (auto _ : state) {
        // Building the rows is inside the timed loop, alongside the reset.
        model.Reset(BrowserView::Container, Data().Rows());
        view.expand(model.index(0, 0));
        // Processing events lets the shown view lay out and paint the expanded rows.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ContainerViewFill)->Unit(benchmark::kMillisecond);

// A click on a column: both directions, as two clicks give them.
void BM_ContainerViewSort(benchmark::State& state)
{
    App();
    QTreeView view;
    view.setUniformRowHeights(true);
    BrowserModel model;
    view.setModel(&model);
    model.Reset(BrowserView::Container, Data().Rows());
    view.expand(model.index(0, 0));
    // DenseRange gives columns 0 to 3.
    const int column = static_cast<int>(state.range(0));
    bool descending = false;
    for (auto _ : state) {
        // The direction flips each iteration, so every sort reverses the previous order.
        model.Sort(column, descending);
        descending = !descending;
    }
}
BENCHMARK(BM_ContainerViewSort)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// What a sort of the bare rows costs, for comparison with the view's sort.
void BM_StableSortOfTheRows(benchmark::State& state)
{
    // A copy of the 50 000 test rows without the header.
    std::vector<BrowserRowData> rows = Data().Rows()[0].children;
    bool descending = false;
    for (auto _ : state) {
        // The comparison uses column 0 of the container view. Flipping the direction afterwards
        // makes each pass reverse the last.
        std::stable_sort(rows.begin(), rows.end(), [descending](const BrowserRowData& a, const BrowserRowData& b) {
            const int result = BrowserRows::Compare(BrowserView::Container, 0, a, b);
            return descending ? result > 0 : result < 0;
        });
        descending = !descending;
    }
}
BENCHMARK(BM_StableSortOfTheRows)->Unit(benchmark::kMillisecond);

} // namespace
