/*
 * Opens the user's working SQLite file through a fixed chain of steps. Open takes the path from
 * the settings, or a default on first start, and makes its folder after asking the user. It then
 * hands the expanded path to OpenFile, which checks the file with WorkingFile before returning it.
 * OpenAndUse binds the file to the program-wide data manager through Use under a damage watch, and
 * refuses the file when the load met damage. Every refusal reaches the user through ShowNotValid,
 * and a read-only file gets a warning in OpenFile, so callers only ever see a null database or
 * false.
 */
#include "WorkingDatabase.h"

#include <cstdlib>
#include <system_error>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "DamagedFileWatch.h"
#include "Exception.h"
#include "Settings.h"
#include "UserNotification.h"

namespace {

constexpr const char* kDisplayName = "Qel Database v.3.0";

// The folder part of a path, with its trailing separator.
std::string FolderOf(const std::string& path)
{
    // Only '/' counts as a separator: "/a/b/qel.s3db" gives "/a/b/", and a bare file name gives an
    // empty folder.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool FolderExists(const std::string& folder)
{
    // An empty folder counts as present, because the file then lies in the current directory; a
    // failed look-up counts as missing and throws nothing.
    std::error_code error;
    return folder.empty() || std::filesystem::is_directory(folder, error);
}

bool MakeFolder(const std::string& folder)
{
    std::error_code error;
    // The error code is ignored and the folder is tested again, so a folder that already exists
    // counts as success.
    std::filesystem::create_directories(folder, error);
    return FolderExists(folder);
}

// The start-up's refusal of the working file at path (as the settings give
// it; expanded, as it was opened).
void ShowNotValid(const std::string& path, WorkingFile::Verdict verdict, const std::string& expanded)
{
    // The path shown here is the form held in the settings, which may differ from the expanded
    // path named in the added sentence.
    std::string text = "Directory: " + path + " is not valid!";
    if (verdict == WorkingFile::Verdict::Damaged || verdict == WorkingFile::Verdict::Foreign)
        text += "\n\n" + WorkingDatabase::RefusalText(verdict, expanded);
    Notifier().Show(Notice{text, kApplicationTitle, NoticeIcon::Error});
}

} // namespace

std::string WorkingDatabase::DefaultPath()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    std::filesystem::path folder;
    // XDG_DATA_HOME is used only when it is an absolute path; otherwise HOME plus .local/share is
    // used. For example, HOME=/home/u gives /home/u/.local/share/QelDB30/qel.s3db, and without
    // HOME the path is relative.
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
    std::string path = settings.GetDatabasePath();
    const bool firstStart = path.empty();
    if (firstStart) {
        path = DefaultPath();
        // Saved at once, so the default is kept even if the user then refuses the folder or the
        // file.
        settings.SetDatabasePath(path);
        settings.Save();
    }

    // The folder is tested, made and opened under one and the same name.
    const std::string expanded = CQelDatabase_SQLite::ExpandPath(path);
    const std::string folder = FolderOf(expanded);
    if (!FolderExists(folder)) {
        Question question;
        question.text = "Directory: \n" + folder + "\nDoesn't exists! Would you like to create this directory?";
        // If the user declines, the result is null with nothing shown; if the user agrees but the
        // folder still cannot be made, an exception is thrown instead of a refusal.
        if (Notifier().Ask(question) != Answer::Yes)
            return nullptr;
        if (!MakeFolder(folder))
            throw Exception("Cannot create directory: " + folder);
    }

    Opened opened;
    // This is also reached when the folder already existed. If the folder has since vanished and
    // cannot be made, opened stays empty with the verdict Unreadable, and only the short refusal
    // is shown.
    if (MakeFolder(folder))
        opened = OpenFile(expanded, firstStart ? Reading::EveryPage : Reading::Tables);
    if (opened.database) {
        // Stores the path as the settings gave it, not the expanded form; only a first start saves
        // the settings inside Open.
        settings.SetDatabasePath(path);
        return std::move(opened.database);
    }
    ShowNotValid(path, opened.verdict, expanded);
    return nullptr;
}

bool WorkingDatabase::OpenAndUse(Settings& settings)
{
    std::unique_ptr<CaQelDatabase> database = Open(settings);
    if (!database)
        return false;
    // Read before the database is moved into Use, since the move leaves the pointer empty.
    const std::string expanded = database->GetPath();
    bool damaged = false;
    {
        // The watch lives only while Use loads the file, so it records damage met by any statement
        // of the load and is gone before the refusal is shown.
        const DamagedFileWatch watch(database->GetHandle());
        Use(std::move(database));
        damaged = watch.FoundDamage();
    }
    if (damaged)
        ShowNotValid(settings.GetDatabasePath(), WorkingFile::Verdict::Damaged, expanded);
    return !damaged;
}

WorkingDatabase::Opened WorkingDatabase::OpenFile(const std::string& path, Reading reading)
{
    Opened opened;
    auto database = std::make_unique<CQelDatabase_SQLite>(kDisplayName);
    if (!database->Open(path))
        return opened;
    // A file that lacks one of the program's tables will be written into by the load's set-up, so
    // it is read whole first even when only Tables was asked for.
    const bool everyPage = reading == Reading::EveryPage || !WorkingFile::HoldsEveryTable(*database);
    opened.verdict = everyPage ? WorkingFile::CheckEveryPage(*database) : WorkingFile::Check(*database);
    if (opened.verdict != WorkingFile::Verdict::Usable)
        return opened;
    // Said before anything is loaded or stored: otherwise the first save,
    // perhaps of a test just ridden, would be the first to fail.
    if (WorkingFile::IsReadOnly(*database))
        Notifier().Show(Notice{ReadOnlyText(path), kApplicationTitle, NoticeIcon::Warning});
    // A read-only file is still handed on; only the Damaged, Foreign and Unreadable verdicts stop
    // it above.
    opened.database = std::move(database);
    return opened;
}

std::string WorkingDatabase::ReadOnlyText(const std::string& path)
{
    return "The file \"" + path +
           "\" can only be read: it is read-only, or it lies on a drive that cannot be written.\n\n"
           "Nothing can be stored in it: no new tests, persons or groups, and no changes. To work in it, make "
           "the file writable (or copy it to a folder where you may write) and open it again.";
}

std::string WorkingDatabase::RefusalText(WorkingFile::Verdict verdict, const std::string& path)
{
    const std::string file = "The file \"" + path + "\" ";
    switch (verdict) {
    case WorkingFile::Verdict::Damaged:
        return file + "is damaged (database disk image is malformed) and cannot be used.";
    case WorkingFile::Verdict::Foreign:
        return file + "belongs to another program (its tables are not this program's); it is left as it is.";
    case WorkingFile::Verdict::Usable:
    case WorkingFile::Verdict::Unreadable:
        break;
    }
    return file + "cannot be opened as a database.";
}

void WorkingDatabase::Use(std::unique_ptr<CaQelDatabase> database)
{
    // The reference is taken before the move, because the manager owns the file afterwards.
    CaQelDatabase& working = *database;
    CQelBDataManager::Instance().SetDatabase(std::move(database));
    // The manager's build gives change triggers only to tables that were
    // there before it; without them other copies would never see our changes
    // to the tables it created just now.
    WorkingFile::WatchChanges(working);
}

void WorkingDatabase::Change(std::unique_ptr<CaQelDatabase> database, const std::string& path, Settings& settings)
{
    // Unlike Open, this saves the settings itself, so the next start opens the new file.
    Use(std::move(database));
    settings.SetDatabasePath(path);
    settings.Save();
}
