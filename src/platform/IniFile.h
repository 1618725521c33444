#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A Windows INI file held in memory between Load and Save. Sections and keys
// are case-insensitive; keys keep their place when rewritten, new keys go to
// the end of their section and new sections to the end of the file; sections
// and keys nobody asked for are written back as they were read. Texts are
// Windows-1252 bytes in the file and UTF-8 in the program; paths are the file
// system's own bytes in both.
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
    // A path is read and written as it stands: converted to Windows-1252, a
    // folder named in Cyrillic or Polish would come back as "?".
    std::string ReadPath(const char* section, const char* key) const;
    // The whole value must be a decimal or "0x" hexadecimal 32-bit integer;
    // anything else reads as the default.
    std::int32_t ReadInteger(const char* section, const char* key, std::int32_t fallback) const;
    // Any integer other than 0 is true.
    bool ReadBool(const char* section, const char* key, bool fallback) const;

    // Line breaks in a text become blanks: a value holds one line.
    void WriteString(const char* section, const char* key, const std::string& value);
    void WritePath(const char* section, const char* key, const std::string& path);
    void WriteInteger(const char* section, const char* key, std::int32_t value);
    void WriteBool(const char* section, const char* key, bool value);

private:
    struct Document;

    // The value as it stands in the file, cut as ReadString describes.
    std::optional<std::string_view> ReadBytes(const char* section, const char* key) const;
    // Line breaks become blanks: a value holds one line.
    void WriteBytes(const char* section, const char* key, std::string bytes);

    std::filesystem::path path_;
    std::unique_ptr<Document> document_;
};
