/*
 * Gives the program a temporary folder of its own for the object's life, with settings naming the
 * benchmark's database, then points the program back and deletes the folder.
 */
#include "BenchProgramFolder.h"

#include <fstream>

#include "GeneratedDatabase.h"
#include "ProgramFolder.h"

BenchProgramFolder::BenchProgramFolder(const std::filesystem::path& database)
{
    folder_ = GeneratedDatabase::MakeTemporaryFolder("korvel-program");
    WriteSettings(folder_, database);
    ProgramFolder::PointAt(folder_);
}

void BenchProgramFolder::WriteSettings(const std::filesystem::path& folder, const std::filesystem::path& database)
{
    std::ofstream(folder / "settings.ini") << "[Database]\r\nOptional Path=" << database.string()
                                           << "\r\n[Settings]\r\nParadoxImported=1\r\n"
                                           << "[General]\r\nWelcoming Screen=0\r\n";
}

BenchProgramFolder::~BenchProgramFolder()
{
    // An empty path points the program back at its own folder before this one is removed.
    ProgramFolder::PointAt({});
    std::filesystem::remove_all(folder_);
}
