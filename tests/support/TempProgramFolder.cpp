/*
 * Points the program's folder at this temporary folder for its lifetime and can fill dosdevices
 * with links to a name that never exists.
 */
#include "TempProgramFolder.h"

#include <filesystem>
#include <string>

#include "ProgramFolder.h"

TempProgramFolder::TempProgramFolder()
{
    ProgramFolder::PointAt(Path());
}

TempProgramFolder::~TempProgramFolder()
{
    // An empty path unsets the pointing.
    ProgramFolder::PointAt({});
}

void TempProgramFolder::PinFreePortsToNothing() const
{
    const std::filesystem::path pins = Path() / "dosdevices";
    std::filesystem::create_directories(pins);
    for (int port = 1; port <= 29; ++port) {
        const std::filesystem::path pin = pins / ("com" + std::to_string(port));
        // symlink_status counts any existing link as already pinned, even one whose target is
        // missing.
        if (!std::filesystem::exists(std::filesystem::symlink_status(pin)))
            std::filesystem::create_symlink(Path() / "no-such-device", pin);
    }
}
