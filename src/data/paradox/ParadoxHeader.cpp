#include "ParadoxHeader.h"

#include <string>
#include <vector>

namespace ParadoxHeader {
namespace {

// The fixed part of the header that every version shares.
constexpr std::size_t kCommonHeaderSize = 0x58;
constexpr std::size_t kRecordSizeAt = 0x00;
constexpr std::size_t kHeaderSizeAt = 0x02;
constexpr std::size_t kFileTypeAt = 0x04;
constexpr std::size_t kBlockKilobytesAt = 0x05;
constexpr std::size_t kRecordCountAt = 0x06;
constexpr std::size_t kFileBlocksAt = 0x0C;
constexpr std::size_t kFirstBlockAt = 0x0E;
constexpr std::size_t kLastBlockAt = 0x10;
constexpr std::size_t kFieldCountAt = 0x21;
constexpr std::size_t kFieldInfoSize = 2;
constexpr std::size_t kVersionAt = 0x39;
constexpr std::size_t kEncryptionAt = 0x25;
// Versions 4.0 to 7.0 follow the common header with a data header, which
// then holds the encryption key when the common one holds this mark.
constexpr std::uint32_t kKeyInDataHeader = 0xFF00FF00;
constexpr std::uint8_t kFirstWithDataHeader = 5;
constexpr std::uint8_t kLastWithDataHeader = 12;
constexpr std::size_t kDataHeaderEnd = 0x78;
constexpr std::size_t kDataHeaderEncryptionAt = 0x5C;
// Indexed and non-indexed data tables; the other types are index files.
constexpr std::uint8_t kIndexedTable = 0;
constexpr std::uint8_t kPlainTable = 2;
constexpr std::uint8_t kOldestVersion = 3;
constexpr std::uint8_t kNewestVersion = 15;
// Each data block starts with the next and previous block numbers and the
// offset of its last record.
constexpr std::size_t kBlockHeaderSize = 6;

std::uint32_t Le(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]))
                 << (8 * i);
    return value;
}

bool ReadExactly(const ParadoxBlob::ReadAt& readAt, std::uint64_t fileSize, std::uint64_t offset,
                 std::size_t size, std::string& out)
{
    return offset <= fileSize && size <= fileSize - offset && readAt(offset, size, out) && out.size() == size;
}

} // namespace

bool Check(std::uint64_t fileSize, const ParadoxBlob::ReadAt& readAt)
{
    std::string header;
    if (!ReadExactly(readAt, fileSize, 0, kCommonHeaderSize, header))
        return false;
    const std::uint32_t recordSize = Le(header, kRecordSizeAt, 2);
    const std::uint32_t headerSize = Le(header, kHeaderSizeAt, 2);
    const std::uint8_t type = static_cast<std::uint8_t>(header[kFileTypeAt]);
    const std::uint32_t kilobytes = static_cast<std::uint8_t>(header[kBlockKilobytesAt]);
    const std::uint32_t recordCount = Le(header, kRecordCountAt, 4);
    const std::uint32_t fileBlocks = Le(header, kFileBlocksAt, 2);
    const std::uint32_t firstBlock = Le(header, kFirstBlockAt, 2);
    const std::uint32_t lastBlock = Le(header, kLastBlockAt, 2);
    const std::uint8_t version = static_cast<std::uint8_t>(header[kVersionAt]);
    const std::uint32_t fieldCount = Le(header, kFieldCountAt, 2);
    const bool hasDataHeader = version >= kFirstWithDataHeader && version <= kLastWithDataHeader;
    std::uint32_t encryption = Le(header, kEncryptionAt, 4);
    if (encryption == kKeyInDataHeader) {
        // Without a data header in the file pxlib would take the key from
        // memory it never filled.
        if (!hasDataHeader || !ReadExactly(readAt, fileSize, 0, kDataHeaderEnd, header))
            return false;
        encryption = Le(header, kDataHeaderEncryptionAt, 4);
    }
    // pxlib decrypts the blocks of an encrypted table before it follows
    // their chain, so the chain walked here would not be the one it walks;
    // and such a table needs a password, which the import never asks for.
    if (encryption != 0)
        return false;

    const std::uint32_t blockSize = kilobytes * 1024;
    if ((type != kIndexedTable && type != kPlainTable) || version < kOldestVersion || version > kNewestVersion ||
        kilobytes < 1 || kilobytes > 32 || recordSize == 0 || recordSize > blockSize - kBlockHeaderSize ||
        fieldCount == 0 ||
        headerSize < (hasDataHeader ? kDataHeaderEnd : kCommonHeaderSize) + fieldCount * kFieldInfoSize ||
        headerSize > fileSize)
        return false;
    const std::uint32_t recordsPerBlock = (blockSize - kBlockHeaderSize) / recordSize;

    if (firstBlock == 0)
        return lastBlock == 0 && recordCount == 0;
    std::vector<bool> visited(fileBlocks + 1, false);
    std::uint64_t records = 0;
    std::uint32_t block = firstBlock;
    std::uint32_t previous = 0;
    while (block != 0) {
        if (block > fileBlocks || visited[block])
            return false;
        visited[block] = true;
        std::string head;
        if (!ReadExactly(readAt, fileSize, headerSize + std::uint64_t{block - 1} * blockSize, kBlockHeaderSize,
                         head))
            return false;
        // pxlib takes the offset of the last record as signed: an empty
        // block has -recordSize.
        const auto lastRecord = static_cast<std::int16_t>(Le(head, 4, 2));
        const std::int32_t used = lastRecord + static_cast<std::int32_t>(recordSize);
        if (used < 0 || used % static_cast<std::int32_t>(recordSize) != 0 ||
            static_cast<std::uint32_t>(used) / recordSize > recordsPerBlock)
            return false;
        records += static_cast<std::uint32_t>(used) / recordSize;
        previous = block;
        block = Le(head, 0, 2);
    }
    return previous == lastBlock && records == recordCount;
}

} // namespace ParadoxHeader
