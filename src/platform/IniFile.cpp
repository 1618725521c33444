#include "IniFile.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "AtomicFile.h"
#include "Windows1252.h"

namespace {

constexpr std::size_t kMaxValueLength = 2047;

bool ReplaceFile(const std::filesystem::path& target, std::string_view data)
{
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    return !error && AtomicFile::Replace(target, data);
}

bool ParseInteger(std::string_view text, std::int32_t& value)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    // Hexadecimal spells the 32 bits themselves (0xFFFFFFFF is -1); decimal
    // must fit the signed range.
    const std::int64_t limit = base == 16 ? 0xFFFFFFFFLL : (negative ? 0x80000000LL : 0x7FFFFFFFLL);
    if (magnitude > static_cast<std::uint64_t>(limit))
        return false;
    const auto bits = static_cast<std::uint32_t>(magnitude);
    value = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    return true;
}

} // namespace

// Plain bytes, one value per key, no quoting and no multi-line values: a
// value is the rest of its line, as in every Windows INI file.
struct IniFile::Document {
    Document()
    {
        ini.SetUnicode(false);
        ini.SetSpaces(false);
        ini.SetQuotes(false);
    }

    CSimpleIniA ini{/*isUtf8=*/false, /*multiKey=*/false, /*multiLine=*/false};
};

IniFile::IniFile(std::filesystem::path path)
    : path_(std::move(path)), document_(std::make_unique<Document>())
{
}

IniFile::~IniFile() = default;

bool IniFile::Load()
{
    document_ = std::make_unique<Document>();
    std::error_code error;
    if (!std::filesystem::exists(path_, error))
        return !error;
    // The ini library sizes its buffer from the file's length, which a folder
    // or a device in the file's place does not have.
    if (!std::filesystem::is_regular_file(path_, error))
        return false;
    if (document_->ini.LoadFile(path_.c_str()) >= 0)
        return true;
    document_ = std::make_unique<Document>();
    return false;
}

bool IniFile::Save() const
{
    std::string text;
    return document_->ini.Save(text) >= 0 && ReplaceFile(path_, text);
}

std::optional<std::string_view> IniFile::ReadBytes(const char* section, const char* key) const
{
    const char* value = document_->ini.GetValue(section, key, nullptr);
    if (!value)
        return std::nullopt;
    std::string_view bytes = std::string_view(value).substr(0, kMaxValueLength);
    // A cut can end in blanks, which no value in the file can (they are
    // dropped when it loads): saved and read again, the value would change.
    while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\t'))
        bytes.remove_suffix(1);
    return bytes;
}

std::string IniFile::ReadString(const char* section, const char* key,
                                const std::string& fallback) const
{
    const std::optional<std::string_view> bytes = ReadBytes(section, key);
    return bytes ? Windows1252::ToUtf8(*bytes) : fallback;
}

std::string IniFile::ReadPath(const char* section, const char* key) const
{
    return std::string(ReadBytes(section, key).value_or(std::string_view()));
}

std::int32_t IniFile::ReadInteger(const char* section, const char* key, std::int32_t fallback) const
{
    const char* text = document_->ini.GetValue(section, key, nullptr);
    std::int32_t value = 0;
    return text && ParseInteger(text, value) ? value : fallback;
}

bool IniFile::ReadBool(const char* section, const char* key, bool fallback) const
{
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteBytes(const char* section, const char* key, std::string bytes)
{
    std::replace_if(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    document_->ini.SetValue(section, key, bytes.c_str());
}

void IniFile::WriteString(const char* section, const char* key, const std::string& value)
{
    WriteBytes(section, key, Windows1252::FromUtf8(value));
}

void IniFile::WritePath(const char* section, const char* key, const std::string& path)
{
    WriteBytes(section, key, path);
}

void IniFile::WriteInteger(const char* section, const char* key, std::int32_t value)
{
    document_->ini.SetValue(section, key, std::to_string(value).c_str());
}

void IniFile::WriteBool(const char* section, const char* key, bool value)
{
    WriteInteger(section, key, value ? 1 : 0);
}
