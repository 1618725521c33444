#include "AllResults.h"

#include <algorithm>
#include <map>
#include <optional>

#include "Analysis.h"
#include "BoutDataExporter.h"
#include "CQelBDataManager.h"
#include "CQelTestSettings.h"
#include "UserNotification.h"
#include "WorkerPool.h"

namespace {

// The bouts of this many tests are read in one pass over the bouts table
// (which has no index on TestID), as synchronisation does.
constexpr std::size_t kBlockTests = 500;

// A test that fails is named once at the end by the caller, not in one box
// per message: this thread's notices are dropped while the guard lives.
// Questions still reach the user.
class QuietNotices final : public UserNotification {
public:
    QuietNotices() : previous_(Notifier()), guard_(*this) {}
    void Show(const Notice&) override {}
    Answer Ask(const Question& question) override { return previous_.Ask(question); }

private:
    UserNotification& previous_;
    ScopedThreadNotifier guard_;
};

} // namespace

bool LoadBoutsInOnePass(CQelBDataManager& manager, const std::vector<CQelTest*>& tests)
{
    const QuietNotices quiet;
    try {
        return manager.LoadBouts(tests) == 1;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// Whether the test's analysis gave results for every part it has.
bool Analysed(const Analysis& analysis, const CQelTest& test)
{
    if (test.GetBouts().empty())
        return analysis.IsDone();
    for (std::size_t i = 0; i < test.GetBouts().size(); ++i) {
        if (!analysis.GetBoutAnalysis(i).IsDone())
            return false;
    }
    return true;
}

// The test settings of a person, none when the person has none.
using PersonSettings = std::optional<CQelTestSettings>;

// The bout lines of one test, without header; none when it is skipped.
std::optional<std::string> TestLines(const CQelTest& test, const PersonSettings& settings, bool metric,
                                     const NumberSeparators& separators)
{
    const QuietNotices quiet;
    try {
        const Analysis analysis(&test);
        if (!Analysed(analysis, test))
            return std::nullopt;
        BoutDataExporter exporter(analysis, test, metric, settings, separators);
        exporter.Build(false);
        return exporter.GetCompactText();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

AllResults ExportAllResults(CQelBDataManager& manager, const std::vector<CQelTest*>& tests, bool metric,
                            const std::function<void(std::size_t, std::size_t)>& progress, unsigned workers)
{
    const NumberSeparators separators = LocaleNumberSeparators();
    std::vector<std::optional<std::string>> lines(tests.size());
    // Read on the calling thread, once a person; null for a test that could
    // not be read. A test without person keeps no settings and fails in its
    // build, as it always did.
    std::map<const CQelPerson*, PersonSettings> settingsOf;
    std::vector<const PersonSettings*> settings(tests.size(), nullptr);

    for (std::size_t begin = 0; begin < tests.size(); begin += kBlockTests) {
        const std::size_t end = std::min(tests.size(), begin + kBlockTests);
        const bool loaded = LoadBoutsInOnePass(manager, {tests.begin() + begin, tests.begin() + end});
        for (std::size_t i = begin; i < end; ++i) {
            const QuietNotices quiet;
            try {
                if (!loaded)
                    manager.LoadBouts(*tests[i]);
                CQelPerson* person = tests[i]->GetPerson();
                auto [place, added] = settingsOf.try_emplace(person);
                if (added && person != nullptr) {
                    CQelTestSettings read(person);
                    if (manager.LoadTestSettings(read))
                        place->second = read;
                }
                settings[i] = &place->second;
            } catch (const std::exception&) {
            }
        }
        RunOnWorkers(
            end - begin, workers ? workers : HardwareWorkers(),
            [&](std::size_t k) {
                const std::size_t i = begin + k;
                if (settings[i] != nullptr)
                    lines[i] = TestLines(*tests[i], *settings[i], metric, separators);
            },
            [&](std::size_t done, std::size_t) {
                if (progress)
                    progress(begin + done, tests.size());
            });
    }

    AllResults results;
    bool header = true;
    for (std::size_t i = 0; i < tests.size(); ++i) {
        if (!lines[i]) {
            results.skipped.push_back(tests[i]);
            continue;
        }
        if (header)
            results.text = BoutDataExporter::HeaderLine(false);
        header = false;
        results.text += *lines[i];
    }
    return results;
}
