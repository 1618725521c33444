// A settings.ini edited by hand, as any bytes at all. Loading must end in
// values (defaults where a line makes no sense), and saving what was loaded
// must load back the same, the flywheel inertia beside the settings included:
// the program rewrites the file on every change.
#include <cmath>
#include <fstream>
#include <tuple>

#include "FuzzCheck.h"
#include "InertiaSetting.h"
#include "Settings.h"
#include "TempProgramFolder.h"

namespace {

auto Values(const Settings& s)
{
    return std::make_tuple(s.GetComPort(), s.GetPrintGraphs(), s.GetSI(), s.GetUserName(),
                           s.GetUserPhone(), s.GetDatabasePath(), s.GetCountry(), s.GetSIUnits(),
                           s.GetSamplingVariable(), s.GetOldSchoolAnalyse(), s.GetMagnetFiltering(),
                           s.GetRecentDatabases(), s.ParadoxImported, s.DataLogging,
                           s.WelcomingScreen, s.SyncSelection);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One folder for the whole run: a fresh one per input would cost more
    // than the load itself.
    static const TempProgramFolder folder;
    {
        std::ofstream file(Settings::FilePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        FuzzCheck(file.good(), "the test file is written");
    }

    Settings loaded;
    if (!loaded.Load())
        return 0;
    const auto values = Values(loaded);
    const float inertia = InertiaSetting::Read();
    FuzzCheck(std::isfinite(inertia), "the inertia is a number");
    FuzzCheck(loaded.GetComPort() >= 1 && loaded.GetComPort() <= 30, "the port is one of 1 to 30");
    FuzzCheck(loaded.GetSI() == 1 || loaded.GetSI() == 2, "the units are metric or imperial");

    FuzzCheck(loaded.Save(), "a file that loaded can be saved");
    const Settings reloaded;
    FuzzCheck(Values(reloaded) == values, "saved settings load back unchanged");
    FuzzCheck(InertiaSetting::Read() == inertia, "saving the settings keeps the inertia");
    return 0;
}
