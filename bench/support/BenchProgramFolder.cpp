#include "BenchProgramFolder.h"

#include <fstream>

#include "GeneratedDatabase.h"
#include "ProgramFolder.h"

BenchProgramFolder::BenchProgramFolder(const std::filesystem::path& database)
{
    folder_ = GeneratedDatabase::MakeTemporaryFolder("korvel-program");
    std::ofstream(folder_ / "settings.ini") << "[Database]\r\nOptional Path=" << database.string()
                                            << "\r\n[Settings]\r\nParadoxImported=1\r\n"
                                            << "[General]\r\nWelcoming Screen=0\r\n";
    ProgramFolder::PointAt(folder_);
}

BenchProgramFolder::~BenchProgramFolder()
{
    ProgramFolder::PointAt({});
    std::filesystem::remove_all(folder_);
}
