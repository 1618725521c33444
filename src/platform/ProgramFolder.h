#pragma once

#include <filesystem>

// Where the program keeps its own files. A portable copy keeps settings.ini
// and tmp_db beside its executable; an installed copy, whose folder the user
// cannot write, keeps them in the user's XDG folders instead.
class ProgramFolder {
public:
    // The folder of the running executable (or the folder tests point at).
    static std::filesystem::path Path();

    // Folder of settings.ini: Path() when writable, else
    // $XDG_CONFIG_HOME/korvel-qvx (default ~/.config/korvel-qvx).
    static std::filesystem::path SettingsFolder();

    // Folder of tmp_db: Path() when writable, else
    // $XDG_DATA_HOME/korvel-qvx (default ~/.local/share/korvel-qvx).
    static std::filesystem::path DataFolder();

    // Makes every folder above this one, so that tests run in a folder of
    // their own; an empty path goes back to the executable's folder.
    static void PointAt(const std::filesystem::path& folder);
};
