// A table of the older database and its blob file, whatever a damaged folder
// holds: the first two bytes give the length of the table file
// (little-endian), then come the table file and the blob file. A table that
// opens is read whole, every field in every kind the import asks for; damage
// must end in an Exception or a refused open, never in a crash or a loop.
#include <string>

#include "Exception.h"
#include "FuzzCheck.h"
#include "ParadoxTable.h"
#include "TempDir.h"

namespace {

template <typename Read>
void Try(Read read)
{
    try {
        read();
    } catch (const Exception&) {
        // A damaged field is refused with an error: that is the promise.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t tableSize = std::size_t{data[0]} | std::size_t{data[1]} << 8;
    if (size - 2 < tableSize)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    // One folder for the whole run: a fresh one per input would cost more
    // than the reading itself.
    static const TempDir folder;
    folder.Write("OLD.DB", bytes.substr(0, tableSize));
    folder.Write("OLD.MB", bytes.substr(tableSize));

    ParadoxTable table;
    if (!table.Open(folder.Path(), "OLD"))
        return 0;
    FuzzCheck(table.RecordCount() >= 0, "a table counts no fewer than no records");
    const std::vector<std::string> fields = table.FieldNames();
    for (int i = 0; i < table.RecordCount(); ++i) {
        try {
            table.Read(i);
        } catch (const Exception&) {
            continue;
        }
        for (const std::string& field : fields) {
            Try([&] { table.Text(field); });
            Try([&] { table.Integer(field); });
            Try([&] { table.Real(field); });
            Try([&] { table.DateTime(field); });
            Try([&] { table.Boolean(field); });
            Try([&] { table.Blob(field); });
        }
    }
    return 0;
}
