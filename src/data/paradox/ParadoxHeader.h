#pragma once

#include <cstdint>

#include "ParadoxBlob.h"

// The header of a Paradox table (.DB) and the chain of its data blocks,
// checked against the file before pxlib sees it: pxlib trusts them, and a
// chain that leads back into itself makes its open loop for ever, a block
// past the end of the file makes it count records from bytes it never read.
namespace ParadoxHeader {

// True when the header describes a data table whose block size, record size
// and block numbers make sense, whose chain from the first block visits no
// block twice, stays among the file's blocks with every block header inside
// the file, and ends at the last block, and whose blocks hold as many records
// as the header counts. Records may still lie past the end of a file that
// was cut short: the reader checks each one.
bool Check(std::uint64_t fileSize, const ParadoxBlob::ReadAt& readAt);

} // namespace ParadoxHeader
