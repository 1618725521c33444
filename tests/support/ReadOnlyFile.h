#pragma once

#include <filesystem>

// Makes a file read-only while the guard lives, as a file without write
// permission or on a read-only drive is: its write permission is taken away
// and, since a privileged user (root, as in many build containers) may write
// regardless, so is this thread's capability to override file permissions.
// Both come back when the guard ends. Files are opened on this thread only.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::filesystem::path path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

private:
    std::filesystem::path path_;
    std::filesystem::perms permissions_;
    bool overrideDropped_ = false;
};
