#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CQelBDataManager.h"
#include "NotificationRecorder.h"
#include "SqliteTestFile.h"

// The program-wide data manager bound to a fresh file, the settings in a
// program folder of their own and a recorder for every message and question,
// as the windows of the app find them at run time.
class AppFixture : public ::testing::Test {
protected:
    AppFixture();
    ~AppFixture() override;

    CQelBDataManager& Manager() { return CQelBDataManager::Instance(); }
    // Binds the manager to the file anew, as a reload or another start would.
    void Rebind();

    CQelGroup* AddGroup(const std::string& name, double created = 40000.0);
    CQelPerson* AddPerson(CQelGroup& group, const std::string& lastName, const std::string& firstName = "Anna");
    CQelTest* AddTest(CQelPerson& person, double created, const std::string& supervisor = "",
                      const CQelProtocol* protocol = nullptr, int duration = 30);
    CQelProtocol* AddProtocol(const std::string& name, int workTime, int bouts);

    SqliteTestFile file;
    NotificationRecorder notes;
};
