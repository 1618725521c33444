// A blob field of an old table and its .MB file, whatever a damaged folder
// holds: the first byte is the field's leader length, then the field (leader
// and 10-byte pointer), then the file.
#include <string>
#include <string_view>

#include "Exception.h"
#include "FuzzCheck.h"
#include "ParadoxBlob.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t fieldSize = std::size_t{data[0]} + 10;
    if (size - 1 < fieldSize)
        return 0;
    const std::string_view field(reinterpret_cast<const char*>(data) + 1, fieldSize);
    const std::string_view file(reinterpret_cast<const char*>(data) + 1 + fieldSize, size - 1 - fieldSize);
    try {
        const std::string blob = ParadoxBlob::Extract(field, file);
        // A blob comes from the leader or from inside the file, never longer.
        FuzzCheck(blob.size() <= field.size() || blob.size() <= file.size(), "a blob fits where it was read");
    } catch (const Exception&) {
        // A damaged field or file is refused with an error: that is the promise.
    }
    return 0;
}
