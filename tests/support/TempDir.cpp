/*
 * Makes a uniquely named folder with mkdtemp, under the system's temporary folder or a given one,
 * and offers byte-exact file reads and writes and a sorted listing inside it; the destructor
 * deletes the whole tree.
 */
#include "TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& under)
{
    std::string pattern = (under / "korvel-test-XXXXXX").string();
    // mkdtemp fills in the X characters inside the buffer itself, so path_ is taken from pattern
    // only after it succeeds.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Errors are ignored so that the destructor never throws.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Read(const std::string& name) const
{
    std::ifstream file(path_ / name, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + name);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void TempDir::Write(const std::string& name, const std::string& bytes) const
{
    std::ofstream file(path_ / name, std::ios::binary | std::ios::trunc);
    file << bytes;
    if (!file)
        throw std::runtime_error("cannot write " + name);
}

std::vector<std::string> TempDir::Names() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // Directory iteration order is unspecified; sorting makes listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}
