/*
 * Makes sure the default database exists in the data folder and is whole, and writes a fresh one
 * when it is not. The SQLite 100-byte header's page size and page count are checked against the
 * file's real size.
 */
#include "DefaultDatabaseFile.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

#include "DefaultDatabase.h"
#include "ProgramFolder.h"

namespace {

constexpr std::size_t kHeaderSize = 100;
constexpr char kMagic[] = "SQLite format 3";

// Reads count bytes with the most significant first. For example, 0x10 0x00 gives 4096.
std::uint32_t BigEndian(const unsigned char* bytes, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

std::filesystem::path DefaultDatabaseFile::Path()
{
    return ProgramFolder::DataFolder() / kDefaultDatabaseFile;
}

bool DefaultDatabaseFile::IsWhole(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, kHeaderSize> header{};
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size()))
        return false;
    // sizeof kMagic counts the terminating null, so all 16 bytes of the header string are
    // compared.
    if (std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
        return false;
    // The page size 1 stands for 65536.
    std::uint64_t pageSize = BigEndian(&header[16], 2);
    if (pageSize == 1)
        pageSize = 65536;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0)
        return false;
    // The page count is only kept by writers that also stamp the change
    // counter beside it; for older files whole pages are all one can tell.
    const bool countValid = std::memcmp(&header[24], &header[92], 4) == 0;
    if (!countValid)
        return size % pageSize == 0;
    // For example, 4096-byte pages with a count of 3 need a file of exactly 12288 bytes.
    return size == pageSize * BigEndian(&header[28], 4);
}

bool DefaultDatabaseFile::Ensure()
{
    const std::filesystem::path path = Path();
    std::error_code error;
    // The error is not checked here. If the folder is missing, the write fails and Ensure returns
    // false.
    std::filesystem::create_directories(path.parent_path(), error);
    if (std::filesystem::exists(path, error) && IsWhole(path))
        return true;
    return WriteDefaultDatabase(path.string());
}
