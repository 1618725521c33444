/*
 * Builds, once per size, a database file of one group whose persons each have one six-bout test,
 * and starts the program on it. Path remembers each size's file and has KeptFile write it through
 * WriteGroupFile only when it is missing. The constructor's folder member, built first, writes
 * settings naming that file and points the program at it; only then are the settings loaded and
 * the main form shown, after which the browser and the file's group are handed out.
 */
#include "SixBoutGroupProgram.h"

#include <sqlite3.h>
#include <QCoreApplication>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "CQelGroup.h"
#include "CQelProtocol.h"
#include "GeneratedDatabase.h"
#include "GeneratedTests.h"
#include "Settings.h"
#include "TMainBrowserForm.h"
#include "TMainForm.h"

namespace {

// Tests are generated a thousand at a time, each thousand with riders of its
// own, so that memory stays small however many there are.
constexpr int kChunk = 1000;

// The whole file is written inside one immediate transaction, so the many inserts are committed
// once at the end rather than each on its own.
void WriteGroupFile(const std::filesystem::path& path, int tests)
{
    using Group = SixBoutGroupFile;
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    database->Open(path.string());
    CQelBDataManager manager(std::move(database));
    sqlite3* handle = manager.GetDatabase()->GetHandle();
    sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    CQelGroup group;
    group.SetName("Sprinters");
    // The group and the protocol are stored first, so that every person and test can point at the
    // stored copies the manager returns.
    CQelGroup* storedGroup = manager.AddGroup(group);
    CQelProtocol protocol;
    protocol.SetName("Six sprints");
    protocol.SetBrakeWeights(std::vector<double>(Group::kBouts, 7.5));
    const CQelProtocol* storedProtocol = manager.AddProtocol(protocol);
    // For 2 500 tests the chunks start at 0, 1000 and 2000 and hold 1000, 1000 and 500 tests.
    for (int first = 0; first < tests; first += kChunk) {
        const int count = std::min(kChunk, tests - first);
        // The seed follows the chunk's first test (1, 1001, 2001, ...), so chunks differ from each
        // other while the same size always yields the same file.
        const GeneratedTestSet set = GenerateTests({.tests = count,
                                                    .bouts = Group::kBouts,
                                                    .magnets = 6,
                                                    .boutSeconds = 30,
                                                    .seed = 1 + std::uint64_t(first)});
        for (const CQelTest& generated : set.tests) {
            CQelPerson person = *generated.GetPerson();
            person.SetGroup(storedGroup);
            // Riders of later chunks get the chunk's number on their last name, "-1", "-2" and so
            // on; the first chunk keeps its names.
            if (first > 0)
                person.SetLastName(person.GetLastName() + "-" + std::to_string(first / kChunk));
            CQelTest test = generated;
            // The test points at the person AddPerson returns, which already belongs to the stored
            // group.
            test.SetPerson(manager.AddPerson(person));
            test.SetProtocol(storedProtocol);
            manager.AddTest(test);
        }
        // The cached copies with their bouts are not needed any more.
        for (CQelPerson& person : storedGroup->GetPersons())
            for (CQelTest& test : manager.GetTests(person))
                test.SetBouts({});
    }
    sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
}

} // namespace

// The map's nodes never move, so the returned reference stays valid while other sizes are added.
const std::filesystem::path& SixBoutGroupFile::Path(int tests)
{
    static std::map<int, std::filesystem::path> paths;
    auto [place, added] = paths.try_emplace(tests);
    if (added)
        place->second = GeneratedDatabase::KeptFile(
            "six-bout-group-" + std::to_string(tests) + "-tests.s3db",
            [tests](const std::filesystem::path& path) { WriteGroupFile(path, tests); });
    return place->second;
}

SixBoutGroupProgram::SixBoutGroupProgram(int tests) : folder(SixBoutGroupFile::Path(tests))
{
    Settings::Instance().Load();
    form = std::make_unique<TMainForm>();
    form->show();
    QCoreApplication::processEvents();
    browser = dynamic_cast<TMainBrowserForm*>(form->Browser());
    // WriteGroupFile stores exactly one group, so the first group loaded is that group.
    group = &CQelBDataManager::Instance().GetGroups().front();
}

// Defined here rather than in the header, where TMainForm is only declared, because destroying the
// unique_ptr needs the complete type.
SixBoutGroupProgram::~SixBoutGroupProgram() = default;
