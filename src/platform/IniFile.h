#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

// A Windows INI file held in memory between Load and Save. Sections and keys
// are case-insensitive; keys keep their place when rewritten, new keys go to
// the end of their section and new sections to the end of the file; sections
// and keys nobody asked for are written back as they were read. Texts are
// Windows-1252 bytes in the file and UTF-8 in the program.
class IniFile {
public:
    explicit IniFile(std::filesystem::path path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // A missing file reads as an empty one. False when the file is there but
    // cannot be read; the object is then empty.
    bool Load();

    // Writes the whole file to a temporary file beside it and renames that over
    // the old one, so a save that fails part way leaves the old file whole.
    // Creates the folder when it is missing.
    bool Save() const;

    // Reads of a missing key give the default. Values longer than 2047
    // characters are cut there, as the INI readers of old did, and then lose
    // the blanks the cut left at their end.
    std::string ReadString(const char* section, const char* key, const std::string& fallback) const;
    // The whole value must be a decimal or "0x" hexadecimal 32-bit integer;
    // anything else reads as the default.
    std::int32_t ReadInteger(const char* section, const char* key, std::int32_t fallback) const;
    // Any integer other than 0 is true.
    bool ReadBool(const char* section, const char* key, bool fallback) const;

    // Line breaks in a text become blanks: a value holds one line.
    void WriteString(const char* section, const char* key, const std::string& value);
    void WriteInteger(const char* section, const char* key, std::int32_t value);
    void WriteBool(const char* section, const char* key, bool value);

private:
    struct Document;

    std::filesystem::path path_;
    std::unique_ptr<Document> document_;
};
