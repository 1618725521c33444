#pragma once

#include <filesystem>
#include <string>

#include "TempDir.h"

// A user of our own while the object lives: HOME is a fresh folder that
// holds a Documents folder, and the working folder is another fresh folder,
// so that a dialog that opens in either shows which one it chose. Both are
// set back when the object goes.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    std::filesystem::path Documents() const { return home_ / "Documents"; }
    const std::filesystem::path& Working() const { return working_.Path(); }

private:
    TempDir home_;
    TempDir working_;
    bool hadHome_ = false;
    std::string oldHome_;
    std::filesystem::path oldWorking_;
};
