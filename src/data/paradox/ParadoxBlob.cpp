/*
 * Resolves a blob field of a Paradox record to the blob's bytes. The 10-byte pointer at the
 * field's end gives a length, plus a block offset with an index in its low byte. A blob that fits
 * in the leader is cut from the field itself. Otherwise the index chooses between a single-block
 * header and the entry table of a sub-allocated block, and each header value is checked against
 * the length and the file size before any bytes are read. Reads go through the caller's ReadAt,
 * and the in-memory overload supplies one that slices a string.
 */
#include "ParadoxBlob.h"

#include "Exception.h"

namespace ParadoxBlob {
namespace {

constexpr std::size_t kPointerSize = 10;
constexpr std::uint64_t kBlockSize = 4096;
constexpr std::uint8_t kSingleBlock = 2;
constexpr std::uint8_t kSubAllocatedBlock = 3;
constexpr std::uint8_t kSingleBlockIndex = 0xFF;
constexpr std::size_t kSingleHeaderSize = 9;
constexpr std::size_t kSubHeaderSize = 12;
constexpr std::size_t kEntrySize = 5;
constexpr std::size_t kEntries = 64;

// Assembles four bytes, least significant first, with no bounds check: each call site reads inside
// a string whose length Read fixed or that was checked against kPointerSize.
std::uint32_t Le32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

std::uint16_t Le16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

[[noreturn]] void Damaged()
{
    throw Exception("The blob file of the old table is damaged.");
}

// Checking size against fileSize - offset rather than offset + size avoids overflow. A short read
// counts as damage, so a returned string always holds exactly size bytes.
std::string Read(const ReadAt& readAt, std::uint64_t fileSize, std::uint64_t offset, std::size_t size)
{
    std::string bytes;
    if (offset > fileSize || size > fileSize - offset || !readAt(offset, size, bytes) ||
        bytes.size() != size)
        Damaged();
    return bytes;
}

} // namespace

std::string Extract(std::string_view field, std::uint64_t fileSize, const ReadAt& readAt)
{
    if (field.size() < kPointerSize)
        Damaged();
    // The pointer is the field's last 10 bytes and the leader is everything before it: a 30-byte
    // field has a 20-byte leader, its offset word at bytes 20-23 and its length at 24-27.
    const std::size_t leader = field.size() - kPointerSize;
    const std::uint32_t pointer = Le32(field, leader);
    const std::uint32_t size = Le32(field, leader + 4);
    // A zero length marks a null blob, so no pointer is followed.
    if (size == 0)
        return {};
    // A blob no longer than the leader lies whole in the record, so the .MB file is not read, even
    // when fileSize is 0.
    if (size <= leader)
        return std::string(field.substr(0, size));

    // Pointer 0x00003005 gives block offset 0x3000 (12288, which is 3 × 4096) and index 5.
    const std::uint8_t index = static_cast<std::uint8_t>(pointer & 0xFF);
    const std::uint64_t block = pointer & 0xFFFFFF00u;
    if (block == 0 || block % kBlockSize != 0)
        Damaged();

    if (index == kSingleBlockIndex) {
        const std::string header = Read(readAt, fileSize, block, kSingleHeaderSize);
        // The header holds the type byte, a 16-bit block count at byte 1 and the blob length at
        // byte 3. The length must repeat the pointer's, and header plus blob must fit the blocks:
        // one block holds at most 4096 - 9 = 4087 bytes.
        const std::uint64_t blockBytes = Le16(header, 1) * kBlockSize;
        if (static_cast<std::uint8_t>(header[0]) != kSingleBlock || Le32(header, 3) != size ||
            kSingleHeaderSize + std::uint64_t{size} > blockBytes)
            Damaged();
        return Read(readAt, fileSize, block + kSingleHeaderSize, size);
    }

    // A sub-allocated block has 64 entries, so indexes 64 to 254 name none.
    if (index >= kEntries)
        Damaged();
    // 12 + 64 × 5 = 332 bytes: the block header and its whole entry array.
    const std::string header = Read(readAt, fileSize, block, kSubHeaderSize + kEntries * kEntrySize);
    if (static_cast<std::uint8_t>(header[0]) != kSubAllocatedBlock)
        Damaged();
    const std::size_t entry = kSubHeaderSize + index * kEntrySize;
    // An entry gives the start and the length in 16-byte paragraphs: start byte 21 means offset
    // 336, and a 40-byte blob needs (40 + 15) / 16 = 3 paragraphs.
    const std::uint64_t start = static_cast<std::uint8_t>(header[entry]) * 16u;
    const std::uint64_t paragraphs = static_cast<std::uint8_t>(header[entry + 1]);
    // The entry must be in use, lie past the pointer array and hold the
    // whole blob inside its block.
    if (start < header.size() || (size + 15u) / 16u != paragraphs || start + size > kBlockSize)
        Damaged();
    return Read(readAt, fileSize, block + start, size);
}

std::string Extract(std::string_view field, std::string_view file)
{
    // The lambda keeps a view of file, so file must outlive the call. substr stays in range
    // because Read has already checked offset and size against file.size().
    return Extract(field, file.size(), [file](std::uint64_t offset, std::size_t size, std::string& out) {
        out.assign(file.substr(offset, size));
        return true;
    });
}

} // namespace ParadoxBlob
