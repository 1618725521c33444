/*
 * Writes Paradox tables through pxlib and builds the matching .MB blob file by hand.
 * ParadoxTableWriter creates the table in its constructor, encodes each Add's values field by
 * field into a zeroed record, and closes the file in its destructor. ParadoxBlobWriter keeps the
 * whole blob file in memory. Its Add places each blob in a shared or an own block and returns the
 * field bytes that the caller passes to the table as a Blob value. Save must come after the last
 * Add.
 */
#include "ParadoxWriter.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern "C" {
#include <paradox.h>
}

namespace {

constexpr std::uint32_t kBlockSize = 4096;
constexpr std::uint32_t kSubHeader = 12;
constexpr int kSubEntries = 64;
// The block header takes 12 bytes and the 64 entries of 5 bytes end at 12 + 320 = 332, so the data
// start at 336.
constexpr std::uint32_t kSubData = 336; // past the pointer array, on a 16-byte boundary
constexpr double kDaysBeforeDayCountZero = 693594.0;

// Stores the low size bytes of value at position at, least significant first: 0x1234 with size 2
// gives 0x34, 0x12. The string must already have room for them.
void PutLe(std::string& bytes, std::size_t at, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

using Kind = ParadoxTableWriter::Kind;

char TypeOf(Kind kind)
{
    switch (kind) {
    case Kind::Alpha: return pxfAlpha;
    case Kind::Short: return pxfShort;
    case Kind::Long: return pxfLong;
    case Kind::AutoInc: return pxfAutoInc;
    case Kind::Number: return pxfNumber;
    case Kind::Date: return pxfDate;
    case Kind::Timestamp: return pxfTimestamp;
    case Kind::Logical: return pxfLogical;
    case Kind::Blob: return pxfBLOb;
    }
    return 0;
}

// The bytes a value of the kind takes; 0 for the kinds whose column gives it.
int OwnSize(Kind kind)
{
    switch (kind) {
    case Kind::Short: return 2;
    case Kind::Long:
    case Kind::AutoInc:
    case Kind::Date: return 4;
    case Kind::Number:
    case Kind::Timestamp: return 8;
    case Kind::Logical: return 1;
    case Kind::Alpha:
    case Kind::Blob: return 0;
    }
    return 0;
}

// Writes the value into the field's `size` bytes.
void Put(pxdoc_t* px, Kind kind, const ParadoxTableWriter::Value& value, char* data, int size)
{
    switch (kind) {
    case Kind::Alpha: {
        std::string text = std::get<std::string>(value);
        PX_put_data_alpha(px, data, size, text.data());
        break;
    }
    case Kind::Blob: {
        const std::string& field = std::get<std::string>(value);
        std::memcpy(data, field.data(), std::min<std::size_t>(field.size(), static_cast<std::size_t>(size)));
        break;
    }
    case Kind::Short:
        PX_put_data_short(px, data, size, static_cast<short>(std::get<std::int64_t>(value)));
        break;
    case Kind::Long:
    case Kind::AutoInc:
        PX_put_data_long(px, data, size, static_cast<int>(std::get<std::int64_t>(value)));
        break;
    case Kind::Number:
        PX_put_data_double(px, data, size, std::get<double>(value));
        break;
    case Kind::Date:
        // The day count is shifted by kDaysBeforeDayCountZero and cut to a whole day, so 37000.25
        // is stored as 730594.
        PX_put_data_long(px, data, size, static_cast<int>(std::get<double>(value) + kDaysBeforeDayCountZero));
        break;
    case Kind::Timestamp:
        // A timestamp is the shifted day count in milliseconds, so the fraction of the day is
        // kept: a quarter day adds 21 600 000.
        PX_put_data_double(px, data, size, (std::get<double>(value) + kDaysBeforeDayCountZero) * 86400000.0);
        break;
    case Kind::Logical:
        PX_put_data_byte(px, data, size, std::get<bool>(value) ? 1 : 0);
        break;
    }
}

} // namespace

// The first block is a zeroed header block, so no blob starts at offset 0 and subBlock_ can use 0
// to mean that no block is open.
ParadoxBlobWriter::ParadoxBlobWriter() : bytes_(kBlockSize, '\0') {}

// The field is leader + 10 bytes. It holds the blob's first leader bytes, zero-padded when the
// blob is shorter, then the 4-byte pointer, the 4-byte length and a modification number of 1.
std::string ParadoxBlobWriter::Field(const std::string& blob, int leader, std::uint32_t pointer) const
{
    std::string field(static_cast<std::size_t>(leader) + 10, '\0');
    field.replace(0, std::min(blob.size(), static_cast<std::size_t>(leader)),
                  blob.substr(0, static_cast<std::size_t>(leader)));
    PutLe(field, static_cast<std::size_t>(leader), pointer, 4);
    PutLe(field, static_cast<std::size_t>(leader) + 4, blob.size(), 4);
    PutLe(field, static_cast<std::size_t>(leader) + 8, 1, 2);
    return field;
}

std::string ParadoxBlobWriter::Add(const std::string& blob, int leader)
{
    // A blob of at most leader bytes needs no block, and a pointer of 0 marks that.
    if (blob.size() <= static_cast<std::size_t>(leader))
        return Field(blob, leader, 0);
    const auto size = static_cast<std::uint32_t>(blob.size());
    // Shared blocks hold data in 16-byte units, so a 40-byte blob takes 48 bytes. Only blobs of up
    // to 4096 - 336 = 3760 rounded bytes go to a shared block.
    const std::uint32_t rounded = (size + 15) / 16 * 16;
    if (rounded <= kBlockSize - kSubData) {
        // A new block is opened when none is open, when its 64 entries are used, or when the
        // rounded blob no longer fits behind the last one. The new block's header records type 3
        // and a block count of 1.
        if (subBlock_ == 0 || subEntries_ == kSubEntries || subFree_ + rounded > kBlockSize) {
            subBlock_ = static_cast<std::uint32_t>(bytes_.size());
            bytes_.append(kBlockSize, '\0');
            bytes_[subBlock_] = 3;
            PutLe(bytes_, subBlock_ + 1, 1, 2);
            subEntries_ = 0;
            subFree_ = kSubData;
        }
        // Each entry holds the data offset and the rounded length in 16-byte units, a modification
        // number, and size % 16. For a 40-byte blob as the first entry, these are 21, 3, 1 and 8.
        const std::uint32_t entry = subBlock_ + kSubHeader + static_cast<std::uint32_t>(subEntries_) * 5;
        bytes_[entry] = static_cast<char>(subFree_ / 16);
        bytes_[entry + 1] = static_cast<char>(rounded / 16);
        PutLe(bytes_, entry + 2, 1, 2);
        bytes_[entry + 4] = static_cast<char>(size % 16);
        bytes_.replace(subBlock_ + subFree_, size, blob);
        subFree_ += rounded;
        // The block offset is a multiple of 4096, so its low bits are free to carry the entry
        // index 0 to 63.
        return Field(blob, leader, subBlock_ | static_cast<std::uint32_t>(subEntries_++));
    }
    const std::uint32_t offset = static_cast<std::uint32_t>(bytes_.size());
    // An own block holds a 9-byte header (type, block count, size, modification number) and then
    // the blob, rounded up to whole blocks. For example, 5000 bytes take (9 + 5000 + 4095) / 4096
    // = 2 blocks.
    const std::uint32_t chunks = (9 + size + kBlockSize - 1) / kBlockSize;
    bytes_.append(chunks * kBlockSize, '\0');
    bytes_[offset] = 2;
    PutLe(bytes_, offset + 1, chunks, 2);
    PutLe(bytes_, offset + 3, size, 4);
    PutLe(bytes_, offset + 7, 1, 2);
    bytes_.replace(offset + 9, size, blob);
    // The low byte 0xFF marks a pointer to an own block, as against a shared block's entry index.
    return Field(blob, leader, offset | 0xFF);
}

void ParadoxBlobWriter::Save(const std::filesystem::path& path) const
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

struct ParadoxTableWriter::Document {
    pxdoc_t* px = nullptr;
};

ParadoxTableWriter::ParadoxTableWriter(const std::filesystem::path& path, const std::vector<Column>& columns)
    : document_(new Document), columns_(columns)
{
    document_->px = PX_new();
    // pxlib takes the field list and frees it with the table.
    auto* fields = static_cast<pxfield_t*>(std::calloc(columns.size(), sizeof(pxfield_t)));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        pxfield_t& field = fields[i];
        field.px_fname = strdup(columns[i].name.c_str());
        field.px_ftype = TypeOf(columns[i].kind);
        // A size given in the column wins, which lets a damaged table declare a wrong size.
        // Otherwise the field takes the kind's own size.
        field.px_flen = columns[i].size != 0 ? columns[i].size : OwnSize(columns[i].kind);
    }
    if (PX_create_file(document_->px, fields, static_cast<int>(columns.size()), path.c_str(),
                       pxfFileTypNonIndexDB) < 0) {
        // A constructor that throws runs no destructor, so the document is freed here before
        // throwing.
        PX_delete(document_->px);
        delete document_;
        throw std::runtime_error("pxlib cannot create " + path.string());
    }
}

ParadoxTableWriter::~ParadoxTableWriter()
{
    // The file is closed while the document still exists, and only then is the document freed.
    PX_close(document_->px);
    PX_delete(document_->px);
    delete document_;
}

void ParadoxTableWriter::Add(const std::vector<Value>& values)
{
    pxdoc_t* px = document_->px;
    // The record starts all zero, so a null value, or a value missing from the end of values,
    // leaves its field zero.
    std::vector<char> record(static_cast<std::size_t>(PX_get_recordsize(px)), '\0');
    int offset = 0;
    for (std::size_t i = 0; i < columns_.size() && i < values.size(); ++i) {
        const Column& column = columns_[i];
        const int size = PX_get_field(px, static_cast<int>(i))->px_flen;
        char* data = record.data() + offset;
        // The offset moves on before a null is skipped, so the later fields keep their places in
        // the record.
        offset += size;
        const Value& value = values[i];
        if (std::holds_alternative<std::monostate>(value))
            continue;
        const int own = OwnSize(column.kind);
        // Alpha and Blob fields always take the declared size. Any other kind is written directly
        // only when the declared size equals its own.
        if (own == 0 || own == size) {
            Put(px, column.kind, value, data, size);
            continue;
        }
        // A wrongly declared size: the value's own bytes, cut short or
        // followed by zeros.
        std::vector<char> encoded(static_cast<std::size_t>(own), '\0');
        Put(px, column.kind, value, encoded.data(), own);
        // A Long declared with 2 bytes keeps the first 2 of its 4 encoded bytes, and one declared
        // with 6 bytes gets 2 zero bytes after them.
        std::memcpy(data, encoded.data(), static_cast<std::size_t>(std::min(own, size)));
    }
    if (PX_put_record(px, record.data()) < 0)
        throw std::runtime_error("pxlib cannot write a record");
}
