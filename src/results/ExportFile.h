#pragma once

#include <optional>
#include <string>
#include <string_view>

// Writing finished export bytes into a new file; a failed write leaves no
// partial file behind.
class ExportFile {
public:
    // Creates the file `chosen` and writes `bytes` into it; when a file of
    // that name exists, creates "<stem> (n).xls" in the same folder instead,
    // with the stem being the file name up to its first ".xls" (all of it
    // when it has none) and n the first number from 1 whose name is free.
    // Every name is taken with an exclusive create, so a file that appears
    // meanwhile is never replaced. Returns the name written, or nothing.
    static std::optional<std::string> WriteNew(const std::string& chosen, std::string_view bytes);
};
