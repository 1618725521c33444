#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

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

// Opens a new file with the usual mode (the umask applies); fails with
// EEXIST when any file of that name is there.
int CreateExclusive(const std::filesystem::path& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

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

// Writes, flushes to the disk and closes a freshly created file; a full disk
// may only show at the flush or the close. On failure the file goes again.
bool FillNewFile(FileDescriptor& file, const std::filesystem::path& path, std::string_view data)
{
    bool ok = WriteAll(file.Get(), data) && ::fsync(file.Get()) == 0;
    ok = file.Close() && ok;
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

// A fresh file beside `target`, or -1.
int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& created)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = target;
        created += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        const int fd = CreateExclusive(created);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

AtomicFile::Created AtomicFile::CreateNew(const std::filesystem::path& path, std::string_view bytes)
{
    FileDescriptor file(CreateExclusive(path));
    if (file.Get() < 0)
        return errno == EEXIST ? Created::NameTaken : Created::Failed;
    return FillNewFile(file, path, bytes) ? Created::Yes : Created::Failed;
}

bool AtomicFile::Replace(const std::filesystem::path& path, std::string_view bytes)
{
    std::filesystem::path temporary;
    FileDescriptor file(CreateTemporaryBeside(path, temporary));
    if (file.Get() < 0)
        return false;

    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && ::fchmod(file.Get(), old.st_mode & 07777) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (!FillNewFile(file, temporary, bytes))
        return false;
    if (::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}
