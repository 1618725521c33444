#pragma once

#include <filesystem>
#include <memory>

#include "BenchProgramFolder.h"

class CQelGroup;
class TMainBrowserForm;
class TMainForm;

// A file of one group whose 1 000 persons have one test of six 30-s bouts
// each (six magnets), all of one six-bout protocol; made once per run and
// removed at exit.
struct SixBoutGroupFile {
    static constexpr int kTests = 1000;
    static constexpr int kBouts = 6;
    static const std::filesystem::path& Path();
};

// The running program on that file, its browser showing the database.
struct SixBoutGroupProgram {
    SixBoutGroupProgram();
    ~SixBoutGroupProgram();

    BenchProgramFolder folder;
    std::unique_ptr<TMainForm> form;
    TMainBrowserForm* browser = nullptr;
    CQelGroup* group = nullptr;
};
