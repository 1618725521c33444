#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "WorkingFile.h"

class CaQelDatabase;
class Settings;

// Finds, creates when asked, and opens the database the user works in. The
// start-up and Change Database open and bind it the same way.
class WorkingDatabase {
public:
    // Where a first start puts the working database.
    static std::string DefaultPath();

    // The path from the settings (the default one taken and saved when
    // there is none), its folder made after asking, the file opened.
    // Null when the user refused the folder or the file cannot be worked in
    // (the user was told); the program then ends. Raises Exception when
    // the folder the user asked for cannot be made. Every page is read
    // first only on the first start and for a file that the load would set
    // up; otherwise the load finds a damaged page itself (OpenAndUse).
    static std::unique_ptr<CaQelDatabase> Open(Settings& settings);
    // The start-up's Open and Use in one: false when Open gave no file, or
    // when the load met a page it could not read; the file is then refused
    // as Open refuses a damaged one, the load stops there without writing
    // anything more, and the program ends.
    static bool OpenAndUse(Settings& settings);

    // How much of a file is read before the program works in it: every
    // page, or only whose tables it holds when the load that follows reads
    // the rest anyway; a file that loading would set up (one that lacks a
    // table of this program) is always read whole, before anything is
    // written into it.
    enum class Reading { EveryPage, Tables };
    // A file opened and checked for work; no database when it is refused,
    // the file then left as it was. A file that can only be read is opened,
    // and the user told so (ReadOnlyText) at once.
    struct Opened {
        std::unique_ptr<CaQelDatabase> database;
        WorkingFile::Verdict verdict = WorkingFile::Verdict::Unreadable;
    };
    static Opened OpenFile(const std::string& path, Reading reading = Reading::EveryPage);
    // Why the file cannot be worked in, in a sentence for the user.
    static std::string RefusalText(WorkingFile::Verdict verdict, const std::string& path);
    // That nothing can be stored in the file, for the user.
    static std::string ReadOnlyText(const std::string& path);

    // Binds the program-wide data manager to the file (it loads, sets up or
    // upgrades it), and from then on lets other running copies see what
    // this copy changes there.
    static void Use(std::unique_ptr<CaQelDatabase> database);
    // Works in the opened file from now on in place of the one open before:
    // binds it as Use does and saves its path in the settings, so the next
    // start opens it too.
    static void Change(std::unique_ptr<CaQelDatabase> database, const std::string& path, Settings& settings);
};
