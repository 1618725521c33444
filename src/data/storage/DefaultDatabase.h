#pragma once

#include <string>

// Where the default database lives, relative to the program's folder.
inline constexpr const char* kDefaultDatabaseFile = "tmp_db/default_qel2.s3db";

// Writes a complete database file with the default rows (the default protocol
// among them) to path, page size 1024. The file appears only once it is
// complete, so an interrupted write never leaves a half-made default behind.
// False when the file cannot be written; an existing file is replaced.
bool WriteDefaultDatabase(const std::string& path);
