/*
 * Opens a data manager on a test file and stores a fixed group or a person in it.
 */
#include "TestPersonFile.h"

#include <gtest/gtest.h>

#include "CQelDatabase_SQLite.h"

std::unique_ptr<CQelBDataManager> OpenTestManager(const SqliteTestFile& file)
{
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    // EXPECT_TRUE records a failed open but still returns a manager, so the test goes on.
    EXPECT_TRUE(database->Open(file.PathText()));
    return std::make_unique<CQelBDataManager>(std::move(database));
}

CQelGroup* AddTestGroup(CQelBDataManager& manager, const std::string& name)
{
    CQelGroup group;
    group.SetName(name);
    return manager.AddGroup(group);
}

CQelPerson* AddTestPerson(CQelBDataManager& manager)
{
    // Each call stores another "Club" group through AddTestGroup; a null group still builds the
    // person.
    CQelPerson person(AddTestGroup(manager, "Club"));
    person.SetLastName("Moss");
    person.SetFirstName("Anna");
    return manager.AddPerson(person);
}
