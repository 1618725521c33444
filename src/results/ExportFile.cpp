#include "ExportFile.h"

#include <climits>

#include "AtomicFile.h"

std::optional<std::string> ExportFile::WriteNew(const std::string& chosen, std::string_view bytes)
{
    // Only the file name is searched for ".xls": a folder named "x.xls-old"
    // must not move the file elsewhere.
    const std::size_t slash = chosen.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string stem = chosen.substr(0, chosen.find(".xls", nameStart));

    std::string target = chosen;
    for (int number = 1;; ++number) {
        switch (AtomicFile::CreateNew(target, bytes)) {
        case AtomicFile::Created::Yes: return target;
        case AtomicFile::Created::Failed: return std::nullopt;
        case AtomicFile::Created::NameTaken: break;
        }
        if (number == INT_MAX)
            return std::nullopt;
        target = stem + " (" + std::to_string(number) + ").xls";
    }
}
