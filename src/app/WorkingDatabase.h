#pragma once

#include <filesystem>
#include <memory>
#include <string>

class CaQelDatabase;
class Settings;

// Finds, creates when asked, and opens the database the user works in.
class WorkingDatabase {
public:
    // Where a first start puts the working database.
    static std::string DefaultPath();

    // The path from the settings (the default one taken and saved when
    // there is none), its folder made after asking, the file opened.
    // Null when the user refused the folder or the file cannot be opened
    // (the user was told); the program then ends. Raises Exception when
    // the folder the user asked for cannot be made.
    static std::unique_ptr<CaQelDatabase> Open(Settings& settings);
};
