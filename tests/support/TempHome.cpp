/*
 * Saves the working folder and HOME first. It then points HOME at a fresh folder that already
 * holds Documents and moves into a second fresh folder.
 */
#include "TempHome.h"

#include <cstdlib>

TempHome::TempHome() : oldWorking_(std::filesystem::current_path())
{
    if (const char* home = std::getenv("HOME")) {
        hadHome_ = true;
        oldHome_ = home;
    }
    std::filesystem::create_directories(Documents());
    ::setenv("HOME", home_.Path().c_str(), 1);
    std::filesystem::current_path(working_.Path());
}

// This body runs before home_ and working_ are removed, so the process leaves working_ while it
// still exists.
TempHome::~TempHome()
{
    std::error_code ignored;
    std::filesystem::current_path(oldWorking_, ignored);
    if (hadHome_)
        ::setenv("HOME", oldHome_.c_str(), 1);
    else
        ::unsetenv("HOME");
}
