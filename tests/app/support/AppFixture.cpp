#include "AppFixture.h"

#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "CQelDatabase_SQLite.h"
#include "Settings.h"
#include "TempProgramFolder.h"

namespace {
// Made before the settings object, so that the settings, saved when the
// process ends, land in it and never beside the test program.
void UseTemporaryProgramFolder()
{
    static TempProgramFolder folder;
}
} // namespace

AppFixture::AppFixture()
{
    UseTemporaryProgramFolder();
    Settings::Instance().SetSI(1);
    Settings::Instance().SetOldSchoolAnalyse(true);
    Rebind();
}

AppFixture::~AppFixture()
{
    // Nothing outlives the file: the manager lets go of it.
    auto empty = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    Manager().SetDatabase(std::move(empty));
}

void AppFixture::Rebind()
{
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    database->SetBusyRetryLimit(20);
    EXPECT_TRUE(database->Open(file.PathText()));
    // A test file need not survive a power cut; the tests run faster.
    sqlite3_exec(database->GetHandle(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    Manager().SetDatabase(std::move(database));
}

CQelGroup* AppFixture::AddGroup(const std::string& name, double created)
{
    CQelGroup group;
    group.SetName(name);
    CQelGroup* stored = Manager().AddGroup(group);
    // The row and the record it is held as, with the given time: the
    // program writes a group's Created only when it stores a new group.
    if (stored != nullptr) {
        stored->SetCreated(created);
        char value[32];
        std::snprintf(value, sizeof value, "%.17g", created);
        file.Exec("UPDATE Groups SET Created = " + std::string(value) + " WHERE ID = " +
                  std::to_string(stored->GetID()));
    }
    return stored;
}

CQelPerson* AppFixture::AddPerson(CQelGroup& group, const std::string& lastName, const std::string& firstName)
{
    CQelPerson person(&group);
    person.SetLastName(lastName);
    person.SetFirstName(firstName);
    person.SetSex("M");
    return Manager().AddPerson(person);
}

CQelTest* AppFixture::AddTest(CQelPerson& person, double created, const std::string& supervisor,
                              const CQelProtocol* protocol, int duration)
{
    CQelTest test(&person);
    test.SetSupervisor(supervisor);
    test.SetProtocol(protocol);
    test.SetTestDuration(duration);
    test.SetPersonWeight(70000);
    test.SetBrakeWeight(5000);
    test.SetCreated(created);
    return Manager().AddTest(test);
}

CQelProtocol* AppFixture::AddProtocol(const std::string& name, int workTime, int bouts)
{
    CQelProtocol protocol;
    protocol.SetName(name);
    protocol.SetWorkTime(workTime);
    protocol.SetBrakeWeights(std::vector<double>(static_cast<std::size_t>(bouts), 7.5));
    return Manager().AddProtocol(protocol);
}
