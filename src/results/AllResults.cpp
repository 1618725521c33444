#include "AllResults.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <unordered_map>

#include "Analysis.h"
#include "BoutDataExporter.h"
#include "CQelBDataManager.h"
#include "CQelTestSettings.h"
#include "UserNotification.h"
#include "WorkerPool.h"

namespace {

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

namespace {

// The bouts of the tests in one pass, each test handed to ready as soon as
// its bouts are read (CQelBDataManager::StreamBouts). False, with nothing
// said, when the pass fails; what ready raises passes on.
bool StreamBoutsInOnePass(CQelBDataManager& manager, const std::vector<CQelTest*>& tests,
                          const std::function<void(CQelTest&)>& ready, std::vector<CQelTest*>& apart)
{
    std::exception_ptr raised;
    bool streamed = false;
    {
        const QuietNotices quiet;
        try {
            streamed = manager.StreamBouts(
                           tests,
                           [&](CQelTest& test) {
                               if (raised)
                                   return;
                               try {
                                   ready(test);
                               } catch (...) {
                                   raised = std::current_exception();
                               }
                           },
                           apart) == 1;
        } catch (const std::exception&) {
        }
    }
    if (raised)
        std::rethrow_exception(raised);
    return streamed;
}

} // namespace

AllResults ExportAllResults(CQelBDataManager& manager, const std::vector<CQelTest*>& tests, bool metric,
                            const std::function<void(std::size_t, std::size_t)>& progress, unsigned workers,
                            std::size_t blockTests)
{
    const NumberSeparators separators = LocaleNumberSeparators();
    std::vector<std::optional<std::string>> lines(tests.size());
    // Read on the calling thread, once a person; null for a test that could
    // not be read. A test without person keeps no settings and fails in its
    // build, as it always did.
    std::map<const CQelPerson*, PersonSettings> settingsOf;
    std::vector<const PersonSettings*> settings(tests.size(), nullptr);
    std::unordered_map<const CQelTest*, std::vector<std::size_t>> placesOf;
    for (std::size_t i = 0; i < tests.size(); ++i)
        placesOf[tests[i]].push_back(i);
    std::vector<bool> handed(tests.size(), false);

    std::vector<std::size_t> block;
    std::size_t done = 0;
    // Analyses and writes the block's tests, then lets their bouts go.
    auto finishBlock = [&] {
        RunOnWorkers(
            block.size(), workers ? workers : HardwareWorkers(),
            [&](std::size_t k) {
                const std::size_t i = block[k];
                if (settings[i] != nullptr)
                    lines[i] = TestLines(*tests[i], *settings[i], metric, separators);
            },
            [&](std::size_t finished, std::size_t) {
                if (progress)
                    progress(std::min(done + finished, tests.size()), tests.size());
            });
        for (const std::size_t i : block)
            tests[i]->SetBouts({});
        done += block.size();
        block.clear();
    };
    // A test whose bouts are read (or could not be read: without settings).
    auto take = [&](CQelTest& test, bool read) {
        for (const std::size_t i : placesOf[&test]) {
            handed[i] = true;
            settings[i] = nullptr;
            const QuietNotices quiet;
            try {
                if (!read)
                    continue;
                CQelPerson* person = test.GetPerson();
                auto [place, added] = settingsOf.try_emplace(person);
                if (added && person != nullptr) {
                    CQelTestSettings stored(person);
                    if (manager.LoadTestSettings(stored))
                        place->second = stored;
                }
                settings[i] = &place->second;
            } catch (const std::exception&) {
            }
            block.push_back(i);
        }
        if (block.size() >= std::max<std::size_t>(blockTests, 1))
            finishBlock();
    };
    // The test read alone; a failure is said as it always was.
    auto readAlone = [&](CQelTest& test) {
        bool read = true;
        {
            const QuietNotices quiet;
            try {
                manager.LoadBouts(test);
            } catch (const std::exception&) {
                read = false;
            }
        }
        take(test, read);
    };

    std::vector<CQelTest*> apart;
    const bool streamed = StreamBoutsInOnePass(manager, tests, [&](CQelTest& test) { take(test, true); }, apart);
    if (!streamed) {
        for (std::size_t i = 0; i < tests.size(); ++i)
            if (!handed[i])
                readAlone(*tests[i]);
    }
    finishBlock();
    // Written once already with the bouts before the gap; now with all.
    for (CQelTest* test : apart)
        readAlone(*test);
    finishBlock();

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
