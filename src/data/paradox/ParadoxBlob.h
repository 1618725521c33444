#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The blob columns of a Paradox table: the field in the record holds a
// leader (the blob's first bytes) and a 10-byte pointer (offset, length,
// modification number, little-endian); a blob longer than the leader lives
// in the table's .MB file, either alone in a block of type 2 (pointer index
// 0xFF) or in a sub-allocated block of type 3 (the index names an entry of
// the block's pointer array). Blocks are 4096 bytes.
namespace ParadoxBlob {

// Reads `size` bytes at `offset` of the .MB file into `out`; false when the
// file does not hold them all.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t size, std::string& out)>;

// The blob's bytes; empty for an empty (null) field. Raises Exception when
// the field or the .MB file is damaged: a pointer outside the file, a block
// of the wrong type, a length that does not fit the block. Never reads
// outside the file.
std::string Extract(std::string_view field, std::uint64_t fileSize, const ReadAt& readAt);

// The same for an .MB file held in memory.
std::string Extract(std::string_view field, std::string_view file);

} // namespace ParadoxBlob
