#pragma once

#include <sys/resource.h>

#include <csignal>

// Makes every write of this process beyond `bytes` into any file fail (EFBIG)
// while the object lives, so that a test can make a save break off half way
// on a real file system, even when the tests run as root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    struct sigaction previousAction_{};
};
