#include "AllResults.h"

#include <map>
#include <optional>

#include "Analysis.h"
#include "BoutDataExporter.h"
#include "BoutPass.h"
#include "CQelBDataManager.h"
#include "CQelTestSettings.h"
#include "QuietNotices.h"
#include "UserNotification.h"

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
                            const std::function<void(std::size_t, std::size_t)>& progress, unsigned workers,
                            std::size_t blockTests)
{
    const NumberSeparators separators = LocaleNumberSeparators();
    std::vector<std::optional<std::string>> lines(tests.size());
    // Read on the calling thread, once a person (none when the person could
    // not be read); null for a test whose bouts or person's settings could
    // not be read. A test without person keeps no settings and fails in its
    // build, as it always did.
    std::map<const CQelPerson*, std::optional<PersonSettings>> settingsOf;
    std::vector<const PersonSettings*> settings(tests.size(), nullptr);

    WorkWhileReading work;
    work.prepare = [&](std::size_t i, bool read) {
        settings[i] = nullptr;
        if (!read)
            return;
        const QuietNotices quiet;
        try {
            CQelPerson* person = tests[i]->GetPerson();
            auto [place, added] = settingsOf.try_emplace(person, PersonSettings());
            if (added && person != nullptr) {
                CQelTestSettings stored(person);
                const CQelBDataManager::SettingsRead outcome = manager.LoadTestSettings(stored);
                if (outcome == CQelBDataManager::SettingsRead::Read)
                    place->second = PersonSettings(stored);
                else if (outcome == CQelBDataManager::SettingsRead::Failed)
                    place->second.reset();
            }
            if (place->second)
                settings[i] = &*place->second;
        } catch (const std::exception&) {
        }
    };
    work.work = [&](std::size_t i) {
        lines[i] = settings[i] != nullptr ? TestLines(*tests[i], *settings[i], metric, separators) : std::nullopt;
    };
    work.progress = progress;
    work.workers = workers;
    work.blockTests = blockTests;
    WorkOnTestsWhileReadingBouts(ReadingThrough(manager, true), tests, work);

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
