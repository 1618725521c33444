#pragma once

#include <memory>
#include <string>

#include "CQelBDataManager.h"
#include "SqliteTestFile.h"

// A data manager on a temporary database file, and the person "Anna Moss" of
// the group "Club" stored in it, for tests that run a test for someone.
std::unique_ptr<CQelBDataManager> OpenTestManager(const SqliteTestFile& file);
CQelPerson* AddTestPerson(CQelBDataManager& manager);
// A group of that name stored by the manager; null when it was not stored.
CQelGroup* AddTestGroup(CQelBDataManager& manager, const std::string& name);
