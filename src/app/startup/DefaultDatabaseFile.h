#pragma once

#include <filesystem>

// The default database beside the program (tmp_db/default_qel2.s3db), from
// which a working database without protocols gets its protocols.
class DefaultDatabaseFile {
public:
    static std::filesystem::path Path();

    // Writes the file when it is missing or not a whole database (a copy
    // cut short by a crash); a whole file is left as it is. False when it
    // could not be written; the program goes on without it.
    static bool Ensure();

    // True when the file holds a database header and exactly the pages the
    // header counts.
    static bool IsWhole(const std::filesystem::path& path);
};
