#pragma once

#include <string>

struct sqlite3;

// Runs statements that the run itself needs to succeed; throws
// std::runtime_error with the engine's text when they do not.
void RunSql(sqlite3* db, const std::string& sql);
