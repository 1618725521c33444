#pragma once

#include <filesystem>
#include <memory>

#include "BenchProgramFolder.h"

class CQelGroup;
class TMainBrowserForm;
class TMainForm;

// A file of one group whose persons have one test of six 30-s bouts each
// (six magnets), all of one six-bout protocol; made once per run for each
// size (or kept, see GeneratedDatabase::KeptFile).
struct SixBoutGroupFile {
    static constexpr int kBouts = 6;
    static const std::filesystem::path& Path(int tests);
};

// The running program on such a file, its browser showing the database.
struct SixBoutGroupProgram {
    explicit SixBoutGroupProgram(int tests);
    ~SixBoutGroupProgram();

    BenchProgramFolder folder;
    std::unique_ptr<TMainForm> form;
    TMainBrowserForm* browser = nullptr;
    CQelGroup* group = nullptr;
};
