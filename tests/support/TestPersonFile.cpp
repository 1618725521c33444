#include "TestPersonFile.h"

#include <gtest/gtest.h>

#include "CQelDatabase_SQLite.h"

std::unique_ptr<CQelBDataManager> OpenTestManager(const SqliteTestFile& file)
{
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    EXPECT_TRUE(database->Open(file.PathText()));
    return std::make_unique<CQelBDataManager>(std::move(database));
}

CQelPerson* AddTestPerson(CQelBDataManager& manager)
{
    CQelGroup group;
    group.SetName("Club");
    CQelPerson person(manager.AddGroup(group));
    person.SetLastName("Moss");
    person.SetFirstName("Anna");
    return manager.AddPerson(person);
}
