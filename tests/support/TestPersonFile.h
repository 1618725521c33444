#pragma once

#include <memory>

#include "CQelBDataManager.h"
#include "SqliteTestFile.h"

// A data manager on a temporary database file, and the person "Anna Moss" of
// the group "Club" stored in it, for tests that run a test for someone.
std::unique_ptr<CQelBDataManager> OpenTestManager(const SqliteTestFile& file);
CQelPerson* AddTestPerson(CQelBDataManager& manager);
