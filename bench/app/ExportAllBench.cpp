#include <benchmark/benchmark.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "CQelBDataManager.h"
#include "CQelGroup.h"
#include "ExportDialogs.h"
#include "GeneratedDatabase.h"
#include "SixBoutGroupProgram.h"
#include "TMainBrowserForm.h"
#include "UserNotification.h"

namespace {

using GeneratedDatabase::ResidentMegabytes;
using GeneratedDatabase::Seconds;

// Answers Export All's save dialog with a file in a temporary folder.
class SaveDialogs final : public ExportDialogs {
public:
    SaveDialogs() : folder_(GeneratedDatabase::MakeTemporaryFolder("korvel-export-all")) {}
    ~SaveDialogs() override { std::filesystem::remove_all(folder_); }
    SaveDialogs(const SaveDialogs&) = delete;
    SaveDialogs& operator=(const SaveDialogs&) = delete;

    std::optional<ExportDestination> ChooseDestination(const std::string&, bool, bool) override { return {}; }
    std::optional<std::string> ChooseSaveFile(const std::string&) override { return File().string(); }
    std::filesystem::path File() const { return folder_ / "export.xls"; }

private:
    std::filesystem::path folder_;
};

// Counts the messages, so that a failed export stops the run instead of
// waiting for a message box.
class CountingNotifier final : public UserNotification {
public:
    void Show(const Notice&) override { ++shown; }
    Answer Ask(const Question& question) override { return question.defaultAnswer; }
    int shown = 0;
};

std::size_t LineCount(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}


// The group's bouts read from the file in one pass, the least any reading
// of them takes; the best of three. They are let go again.
double OnePassSeconds(CQelGroup& group)
{
    CQelBDataManager& manager = CQelBDataManager::Instance();
    std::vector<CQelTest*> tests;
    for (CQelPerson& person : group.GetPersons())
        for (CQelTest& test : manager.GetTests(person))
            tests.push_back(&test);
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        manager.LoadBouts(tests);
        const double seconds = Seconds(std::chrono::steady_clock::now() - start);
        best = run ? std::min(best, seconds) : seconds;
        for (CQelTest* test : tests)
            test->SetBouts({});
    }
    return best;
}

// The group's "Export All Group's Results" from the database view, as the
// user gives it, until the text is saved: every test's bouts read, analysed
// and exported, for a group of as many six-bout tests as the argument. The
// counter "one_pass_ms" is one pass that reads the same bouts and does
// nothing else, "first_ms" the first export in the process, "rss_mb" the
// program's resident memory after the exports ("rss_start_mb" before them).
void BM_ExportAllGroupResults(benchmark::State& state)
{
    const auto tests = static_cast<std::size_t>(state.range(0));
    SixBoutGroupProgram program(static_cast<int>(tests));
    const double residentAtStart = ResidentMegabytes();
    double first = -1;
    SaveDialogs dialogs;
    CountingNotifier notes;
    ScopedNotifier quiet(notes);
    program.browser->SetExportDialogs(&dialogs);
    program.browser->ShowDatabaseView();
    QCoreApplication::processEvents();
    QTreeView& list = *program.browser->List();
    const QModelIndex groupRow = list.model()->index(0, 0);
    for (auto _ : state) {
        list.selectionModel()->select(groupRow, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QMenu* menu = program.browser->PopupMenuFor(groupRow);
        QAction* exportAll = nullptr;
        for (QAction* action : menu ? menu->actions() : QList<QAction*>{})
            if (action->text() == QStringLiteral("Export All Group's Results"))
                exportAll = action;
        if (exportAll == nullptr) {
            state.SkipWithError("no Export All on the group's menu");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        exportAll->trigger();
        if (first < 0)
            first = Seconds(std::chrono::steady_clock::now() - start);
        state.PauseTiming();
        // One header line and a line per bout.
        const std::size_t expected = 1 + tests * SixBoutGroupFile::kBouts;
        if (notes.shown != 0 || LineCount(dialogs.File()) != expected) {
            state.SkipWithError("the export did not hold every bout of every test");
            break;
        }
        std::filesystem::remove(dialogs.File());
        state.ResumeTiming();
    }
    state.counters["first_ms"] = first * 1000;
    state.counters["rss_start_mb"] = residentAtStart;
    state.counters["rss_mb"] = ResidentMegabytes();
    state.counters["one_pass_ms"] = OnePassSeconds(*program.group) * 1000;
}
BENCHMARK(BM_ExportAllGroupResults)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Arg(1000)->Arg(10000);

} // namespace
