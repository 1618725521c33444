/*
 * Resolves the working database's path, makes sure its folder exists and opens the SQLite database
 * there. Open takes the path from the settings, or takes DefaultPath and saves it at once when the
 * settings have none. It then expands the path, derives the folder with FolderOf and asks before
 * creating a missing folder. It returns the opened database, or null after telling the user why.
 */
#include "WorkingDatabase.h"

#include <cstdlib>
#include <system_error>

#include "CQelDatabase_SQLite.h"
#include "Exception.h"
#include "Settings.h"
#include "UserNotification.h"

namespace {

constexpr const char* kDisplayName = "Qel Database v.3.0";

// The folder part of a path, with its trailing separator.
std::string FolderOf(const std::string& path)
{
    // Splitting at the last '/': "/a/b/qel.s3db" gives "/a/b/", while a bare "qel.s3db" gives an
    // empty folder, which FolderExists counts as existing.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool FolderExists(const std::string& folder)
{
    std::error_code error;
    return folder.empty() || std::filesystem::is_directory(folder, error);
}

bool MakeFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Success is judged by the folder being there afterwards, so a folder that already existed
    // also counts.
    return FolderExists(folder);
}

} // namespace

std::string WorkingDatabase::DefaultPath()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    std::filesystem::path folder;
    // XDG_DATA_HOME is used only when it is absolute; otherwise HOME with .local/share is used,
    // e.g. HOME=/home/a gives /home/a/.local/share/QelDB30/qel.s3db.
    if (data && *data == '/') {
        folder = data;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::filesystem::path(home ? home : "") / ".local/share";
    }
    return (folder / "QelDB30" / "qel.s3db").string();
}

std::unique_ptr<CaQelDatabase> WorkingDatabase::Open(Settings& settings)
{
    auto database = std::make_unique<CQelDatabase_SQLite>(kDisplayName);
    std::string path = settings.GetDatabasePath();
    if (path.empty()) {
        path = DefaultPath();
        settings.SetDatabasePath(path);
        settings.Save();
    }

    // The folder is tested, made and opened under one and the same name.
    const std::string expanded = CQelDatabase_SQLite::ExpandPath(path);
    const std::string folder = FolderOf(expanded);
    if (!FolderExists(folder)) {
        Question question;
        question.text = "Directory: \n" + folder + "\nDoesn't exists! Would you like to create this directory?";
        if (Notifier().Ask(question) != Answer::Yes)
            return nullptr;
        if (!MakeFolder(folder))
            throw Exception("Cannot create directory: " + folder);
    }

    // The settings keep the path as it was written, not the expanded one.
    if (MakeFolder(folder) && database->Open(expanded)) {
        settings.SetDatabasePath(path);
        return database;
    }
    Notifier().Show(Notice{"Directory: " + path + " is not valid!", kApplicationTitle, NoticeIcon::Error});
    return nullptr;
}
