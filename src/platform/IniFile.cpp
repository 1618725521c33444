#include "IniFile.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>

#include "Windows1252.h"

namespace {

constexpr std::size_t kMaxValueLength = 2047;

// Closes a descriptor on every path out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A fresh file beside `target`, created exclusively with the usual mode (the
// umask applies), or -1.
int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& created)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = target;
        created += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool ReplaceFile(const std::filesystem::path& target, std::string_view data)
{
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error)
        return false;

    std::filesystem::path temporary;
    FileDescriptor file(CreateTemporaryBeside(target, temporary));
    if (file.Get() < 0)
        return false;

    struct stat old {};
    bool ok = true;
    if (::stat(target.c_str(), &old) == 0)
        ok = ::fchmod(file.Get(), old.st_mode & 07777) == 0;
    ok = ok && WriteAll(file.Get(), data) && ::fsync(file.Get()) == 0;
    ok = file.Close() && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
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

std::string IniFile::ReadString(const char* section, const char* key,
                                const std::string& fallback) const
{
    const char* value = document_->ini.GetValue(section, key, nullptr);
    if (!value)
        return fallback;
    const std::string_view bytes(value);
    return Windows1252::ToUtf8(bytes.substr(0, kMaxValueLength));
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

void IniFile::WriteString(const char* section, const char* key, const std::string& value)
{
    std::string bytes = Windows1252::FromUtf8(value);
    std::replace_if(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    document_->ini.SetValue(section, key, bytes.c_str());
}

void IniFile::WriteInteger(const char* section, const char* key, std::int32_t value)
{
    document_->ini.SetValue(section, key, std::to_string(value).c_str());
}

void IniFile::WriteBool(const char* section, const char* key, bool value)
{
    WriteInteger(section, key, value ? 1 : 0);
}
