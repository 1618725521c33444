#include "SixBoutGroupProgram.h"

#include <sqlite3.h>
#include <QCoreApplication>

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

class File {
public:
    File()
    {
        using Group = SixBoutGroupFile;
        folder_ = GeneratedDatabase::MakeTemporaryFolder("korvel-six-bout-group");
        path_ = folder_ / "group.s3db";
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
        protocol.SetBrakeWeights(std::vector<double>(Group::kBouts, 7.5));
        const CQelProtocol* storedProtocol = manager.AddProtocol(protocol);
        const GeneratedTestSet set =
            GenerateTests({.tests = Group::kTests, .bouts = Group::kBouts, .magnets = 6, .boutSeconds = 30});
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
    ~File() { std::filesystem::remove_all(folder_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::filesystem::path folder_;
    std::filesystem::path path_;
};

} // namespace

const std::filesystem::path& SixBoutGroupFile::Path()
{
    static File file;
    return file.path_;
}

SixBoutGroupProgram::SixBoutGroupProgram() : folder(SixBoutGroupFile::Path())
{
    Settings::Instance().Load();
    form = std::make_unique<TMainForm>();
    form->show();
    QCoreApplication::processEvents();
    browser = dynamic_cast<TMainBrowserForm*>(form->Browser());
    group = &CQelBDataManager::Instance().GetGroups().front();
}

SixBoutGroupProgram::~SixBoutGroupProgram() = default;
