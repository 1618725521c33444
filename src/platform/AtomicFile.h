#pragma once

#include <filesystem>
#include <string_view>

// Whole-file writes that never leave a partial file: a write that fails
// removes what it created and keeps what was there.
class AtomicFile {
public:
    enum class Created { Yes, NameTaken, Failed };

    // Creates `path` exclusively and writes `bytes` into it. NameTaken when
    // any file of that name exists (it is never touched).
    static Created CreateNew(const std::filesystem::path& path, std::string_view bytes);

    // Creates or replaces `path`: the bytes go into a temporary file beside
    // it (with the old file's permissions, else the usual ones), which then
    // takes its name, so readers see either the old or the whole new file.
    static bool Replace(const std::filesystem::path& path, std::string_view bytes);
};
