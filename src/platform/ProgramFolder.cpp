/*
 * Picks the folders for the program's files: the folder tests set through PointAt, else the
 * executable's folder, else, for settings and data, a per-user XDG folder when the executable's
 * folder cannot be written.
 */
#include "ProgramFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace {

std::mutex mutex;
std::filesystem::path pointedAt;

std::filesystem::path ExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // When /proc/self/exe cannot be read, the working directory is used instead.
    return error ? std::filesystem::current_path() : exe.parent_path();
}

// $name when set to an absolute path (as the XDG rules ask), else
// $HOME/fallback.
std::filesystem::path XdgFolder(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    if (value && *value == '/')
        return value;
    const char* home = std::getenv("HOME");
    // With HOME unset the result is the relative path .config or .local/share, resolved against
    // the working directory.
    return std::filesystem::path(home ? home : "") / fallback;
}

std::filesystem::path PointedAt()
{
    // The mutex lets PointAt run on another thread while a path is read.
    std::lock_guard lock(mutex);
    return pointedAt;
}

// A folder tests point at is used as it is, writable or not.
std::filesystem::path WritableOr(const char* xdgName, const char* xdgFallback)
{
    if (std::filesystem::path pointed = PointedAt(); !pointed.empty())
        return pointed;
    const std::filesystem::path folder = ExecutableFolder();
    if (access(folder.c_str(), W_OK) == 0)
        return folder;
    // This function only names the folder; it does not create it.
    return XdgFolder(xdgName, xdgFallback) / "korvel-qvx";
}

} // namespace

std::filesystem::path ProgramFolder::Path()
{
    std::filesystem::path pointed = PointedAt();
    return pointed.empty() ? ExecutableFolder() : pointed;
}

std::filesystem::path ProgramFolder::SettingsFolder()
{
    return WritableOr("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path ProgramFolder::DataFolder()
{
    return WritableOr("XDG_DATA_HOME", ".local/share");
}

void ProgramFolder::PointAt(const std::filesystem::path& folder)
{
    std::lock_guard lock(mutex);
    pointedAt = folder;
}
