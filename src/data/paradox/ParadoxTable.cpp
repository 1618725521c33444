/*
 * Reads a Paradox table through pxlib, but first checks what pxlib would take on trust. Open finds
 * the .DB file by name in any letter case, runs ParadoxHeader::Check through the same FILE handle
 * that it then hands to pxlib, and refuses fields whose declared size does not fit their kind or
 * that do not add up to the record size. Read loads one record into record_. The typed getters
 * look a field up by name, decode its bytes at the field's offset, and convert between kinds where
 * a case allows. Blob follows blob fields into the matching .MB file through ParadoxBlob.
 */
#include "ParadoxTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>

extern "C" {
#include <paradox.h>
}

#include "DateTime.h"
#include "Exception.h"
#include "ParadoxBlob.h"
#include "ParadoxHeader.h"
#include "Windows1252.h"

namespace {

// Day 1 of the Paradox calendar is 1 January 1; day counts start on
// 30 December 1899.
constexpr double kDaysBeforeDayCountZero = 693594.0;
constexpr double kMillisecondsPerDay = 86400000.0;

// Compares byte by byte with std::tolower after requiring equal length, so only single-byte letter
// case is ignored. It is used for both file names and field names.
bool SameLetters(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// pxlib reports through this instead of printing; the reader checks results.
void IgnoreError(pxdoc_t*, int, const char*, void*) {}

// A whole number from a real one; the cast of one beyond 32 bits would be
// undefined.
std::int32_t InRange(double whole, const std::string& name)
{
    // The negated comparison also rejects NaN. The bound is 2^31 in both directions, so
    // -2147483648 itself is refused as well.
    if (!(std::fabs(whole) < 2147483648.0))
        throw Exception("Field '" + name + "' is out of range");
    return static_cast<std::int32_t>(whole);
}

// The sizes the format gives each kind of field: a fixed one, or for texts
// and blobs any from the least (a blob's part in the record holds at least
// its pointer into the blob file). pxlib trusts the declared size when it
// reads a value: a number declared with 11 bytes overran the 8-byte double it
// was read into. The other kinds (BCD, bytes) the reader refuses by name
// without asking pxlib.
struct FieldSize {
    int type;
    const char* kind;
    int bytes;
    // When fixed is true the declared size must equal bytes; otherwise bytes is the minimum.
    bool fixed;
};

constexpr int kBlobPointerSize = 10;

// Each pxlib type appears once. Alpha needs at least 1 byte, and every blob kind needs room for
// its 10-byte pointer.
constexpr FieldSize kFieldSizes[] = {
    {pxfAlpha, "an alpha", 1, false},
    {pxfDate, "a date", 4, true},
    {pxfShort, "a short", 2, true},
    {pxfLong, "a long", 4, true},
    {pxfCurrency, "a currency", 8, true},
    {pxfNumber, "a number", 8, true},
    {pxfLogical, "a logical", 1, true},
    {pxfMemoBLOb, "a memo", kBlobPointerSize, false},
    {pxfBLOb, "a blob", kBlobPointerSize, false},
    {pxfFmtMemoBLOb, "a formatted memo", kBlobPointerSize, false},
    {pxfOLE, "an OLE", kBlobPointerSize, false},
    {pxfGraphic, "a graphic", kBlobPointerSize, false},
    {pxfTime, "a time", 4, true},
    {pxfTimestamp, "a timestamp", 8, true},
    {pxfAutoInc, "an autoincrement", 4, true},
};

std::string Bytes(int count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// Why the field's declared size does not fit its kind; empty when it does.
std::string SizeMismatch(const pxfield_t& field)
{
    // The entry for the field's type decides. A number field declared with 11 bytes fails the
    // fixed 8 and yields a message ending "a number field (8 bytes).".
    for (const FieldSize& size : kFieldSizes) {
        if (size.type != field.px_ftype)
            continue;
        if (size.fixed ? field.px_flen == size.bytes : field.px_flen >= size.bytes)
            return {};
        return "its field '" + Windows1252::ToUtf8(field.px_fname ? field.px_fname : "") + "' is declared with " +
               Bytes(field.px_flen) + ", which does not fit " + size.kind + " field (" +
               (size.fixed ? "" : "at least ") + Bytes(size.bytes) + ").";
    }
    // Types absent from kFieldSizes are not judged here.
    return {};
}

std::string NumberText(double value)
{
    char text[32];
    // The general format with 15 significant digits prints the double nearest 0.1 as "0.1", not as
    // a 17-digit tail, and 32 characters hold any such text.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    return std::string(text, result.ptr);
}

} // namespace

// Destruction closes and deletes pxlib's document before closing the file it reads. size is the
// file length measured at Open, which bounds each record's position in Read.
struct ParadoxTable::Document {
    // pxlib reads the very file that was checked, through this handle, and
    // leaves closing it to us.
    std::FILE* file = nullptr;
    std::uint64_t size = 0;
    pxdoc_t* px = nullptr;
    ~Document()
    {
        if (px != nullptr) {
            PX_close(px);
            PX_delete(px);
        }
        if (file != nullptr)
            std::fclose(file);
    }
};

ParadoxTable::ParadoxTable() = default;

ParadoxTable::~ParadoxTable() = default;

std::optional<std::filesystem::path> ParadoxTable::Find(const std::filesystem::path& folder,
                                                        const std::string& name,
                                                        const std::string& extension)
{
    std::error_code error;
    const std::string wanted = name + "." + extension;
    // Scanning the folder, rather than building the path, lets a name in any letter case match.
    // With the error_code overload, a folder that cannot be opened yields no match instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (SameLetters(entry.path().filename().string(), wanted) && entry.is_regular_file(error))
            return entry.path();
    }
    return std::nullopt;
}

void ParadoxTable::Close()
{
    // With fields_ emptied, any getter called after Close throws "not found" from Find instead of
    // touching a closed document.
    document_.reset();
    fields_.clear();
    record_.clear();
    if (blobFile_.is_open())
        blobFile_.close();
    hasBlobFile_ = false;
    blobFileSize_ = 0;
}

bool ParadoxTable::Refuse(const std::string& reason)
{
    Close();
    openError_ = reason;
    return false;
}

bool ParadoxTable::Open(const std::filesystem::path& folder, const std::string& name)
{
    // A missing .DB returns false with openError_ left empty, which tells a missing table apart
    // from a refused one.
    Close();
    openError_.clear();
    const std::optional<std::filesystem::path> path = Find(folder, name, "db");
    if (!path)
        return false;
    // document moves into document_ only after every check has passed. On each early return, its
    // destructor closes whatever had been opened.
    auto document = std::make_unique<Document>();
    document->file = std::fopen(path->c_str(), "rb");
    if (document->file == nullptr)
        return Refuse(std::string("the file cannot be opened (") + std::strerror(errno) + ").");
    long size = -1;
    // Seeking to the end and calling ftell gives the length; -1, or a failed seek, is refused.
    if (std::fseek(document->file, 0, SEEK_END) == 0)
        size = std::ftell(document->file);
    if (size < 0)
        return Refuse("the file cannot be read.");
    document->size = static_cast<std::uint64_t>(size);
    std::FILE* file = document->file;
    // The checker reads through the very handle pxlib will use, so the bytes checked are the bytes
    // pxlib reads. A short fread makes a read fail.
    const bool sound = ParadoxHeader::Check(document->size, [file](std::uint64_t offset, std::size_t count,
                                                                   std::string& out) {
        out.resize(count);
        return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 &&
               std::fread(out.data(), 1, count, file) == count;
    });
    if (!sound)
        return Refuse("its header or its chain of blocks is damaged, as in a file cut short.");
    // IgnoreError keeps pxlib silent; every failure is detected from return values instead.
    document->px = PX_new2(IgnoreError, nullptr, nullptr, nullptr);
    if (document->px == nullptr)
        return Refuse("the table cannot be read.");
    // PX_open_fp failed, so px is deleted without PX_close and set to null, so that Document's
    // destructor does not close it.
    if (PX_open_fp(document->px, document->file) < 0) {
        PX_delete(document->px);
        document->px = nullptr;
        return Refuse("the table cannot be read.");
    }
    const int count = PX_get_num_fields(document->px);
    const pxfield_t* fields = PX_get_fields(document->px);
    if (count <= 0 || fields == nullptr)
        return Refuse("the table describes no fields.");
    // Offsets accumulate declared sizes in field order: fields of 4, 20 and 8 bytes start at 0, 4
    // and 24, and the total of 32 must equal pxlib's record size.
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        if (const std::string mismatch = SizeMismatch(fields[i]); !mismatch.empty())
            return Refuse(mismatch);
        fields_.push_back({fields[i].px_fname ? fields[i].px_fname : "", fields[i].px_ftype, offset,
                           fields[i].px_flen});
        offset += fields[i].px_flen;
    }
    if (offset != PX_get_recordsize(document->px))
        return Refuse("its fields do not fill its records.");
    // record_ is the buffer that PX_get_record2 fills, sized to exactly one record.
    record_.assign(static_cast<std::size_t>(offset), 0);
    document_ = std::move(document);

    // The .MB file is optional. Without it, or when its size cannot be read, Blob still returns
    // blobs held in the leader and raises for the rest.
    if (const auto blobs = Find(folder, name, "mb")) {
        blobFile_.open(*blobs, std::ios::binary);
        std::error_code error;
        const auto size = std::filesystem::file_size(*blobs, error);
        hasBlobFile_ = blobFile_.is_open() && !error;
        blobFileSize_ = hasBlobFile_ ? size : 0;
    }
    return true;
}

int ParadoxTable::RecordCount() const
{
    return document_ ? PX_get_num_records(document_->px) : 0;
}

void ParadoxTable::Read(int index)
{
    int deleted = 0;
    // where receives recordpos, the record's byte offset in the file, which the check below
    // compares with the size measured at Open.
    pxdatablockinfo_t where{};
    if (!document_ || index < 0 || index >= RecordCount() ||
        PX_get_record2(document_->px, index, record_.data(), &deleted, &where) == nullptr)
        throw Exception("A record of the old table cannot be read.");
    // pxlib does not notice a record that a file cut short no longer holds:
    // it hands back bytes it never read.
    if (where.recordpos < 0 || static_cast<std::uint64_t>(where.recordpos) + record_.size() > document_->size)
        throw Exception("A record of the old table lies past the end of its file.");
}

std::vector<std::string> ParadoxTable::FieldNames() const
{
    std::vector<std::string> names;
    for (const Field& field : fields_)
        names.push_back(field.name);
    return names;
}

// The match ignores letter case; if two names differ only in case, the first field wins.
const ParadoxTable::Field& ParadoxTable::Find(const std::string& name) const
{
    for (const Field& field : fields_) {
        if (SameLetters(field.name, name))
            return field;
    }
    throw Exception("Field '" + name + "' not found");
}

// The getters are const, but pxlib's data functions take a char*, hence the cast.
char* ParadoxTable::FieldData(const Field& field) const
{
    return const_cast<char*>(record_.data()) + field.offset;
}

std::string ParadoxTable::Text(const std::string& name) const
{
    const Field& field = Find(name);
    switch (field.type) {
    case pxfAlpha: {
        char* value = nullptr;
        // pxlib allocates the text, so it is released through px->free after copying. A result of
        // 0 or less, or a null pointer, gives an empty string. The bytes are taken as Windows-1252
        // and returned as UTF-8.
        if (PX_get_data_alpha(document_->px, FieldData(field), field.size, &value) <= 0 || value == nullptr)
            return {};
        std::string text(value);
        document_->px->free(document_->px, value);
        return Windows1252::ToUtf8(text);
    }
    case pxfDate:
    case pxfTimestamp:
        return DateTimeText(DateTime(name));
    case pxfLogical:
        return Boolean(name) ? "True" : "False";
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
        return std::to_string(Integer(name));
    case pxfNumber:
    case pxfCurrency:
        return NumberText(Real(name));
    default:
        throw Exception("Field '" + name + "' cannot be read as text");
    }
}

std::int32_t ParadoxTable::Integer(const std::string& name) const
{
    const Field& field = Find(name);
    switch (field.type) {
    // A read that pxlib reports as failed or empty gives 0 instead of throwing; the other pxlib
    // reads below do the same.
    case pxfShort: {
        short value = 0;
        return PX_get_data_short(document_->px, FieldData(field), field.size, &value) > 0 ? value : 0;
    }
    case pxfLong:
    case pxfAutoInc: {
        long value = 0;
        return PX_get_data_long(document_->px, FieldData(field), field.size, &value) > 0
                   ? static_cast<std::int32_t>(value)
                   : 0;
    }
    case pxfLogical:
        return Boolean(name) ? 1 : 0;
    case pxfNumber:
    case pxfCurrency:
        // std::round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3. A value
        // outside the int32 range throws.
        return InRange(std::round(Real(name)), name);
    case pxfAlpha: {
        const std::string text = Text(name);
        std::int32_t value = 0;
        // Only a whole decimal number is accepted: "" gives 0 and "42" gives 42, while " 42",
        // "+42", "42a" and "9999999999" all throw.
        const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty())
            return 0;
        if (error != std::errc() || stop != text.data() + text.size())
            throw Exception("'" + text + "' is not a valid integer value");
        return value;
    }
    default:
        throw Exception("Field '" + name + "' cannot be read as an integer");
    }
}

double ParadoxTable::Real(const std::string& name) const
{
    const Field& field = Find(name);
    switch (field.type) {
    case pxfNumber:
    case pxfCurrency: {
        double value = 0;
        // NaN and infinity read as 0, so callers see only finite numbers.
        if (PX_get_data_double(document_->px, FieldData(field), field.size, &value) <= 0 ||
            !std::isfinite(value))
            return 0;
        return value;
    }
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
    case pxfLogical:
    case pxfAlpha:
        // These kinds go through Integer, so an alpha field must hold a whole number: "2.5" throws
        // rather than giving 2.5.
        return Integer(name);
    default:
        throw Exception("Field '" + name + "' cannot be read as a number");
    }
}

std::int32_t ParadoxTable::Truncated(const std::string& name) const
{
    // Truncates toward zero, unlike Integer's rounding: 2.7 gives 2 and -2.7 gives -2.
    return InRange(std::trunc(Real(name)), name);
}

double ParadoxTable::DateTime(const std::string& name) const
{
    const Field& field = Find(name);
    switch (field.type) {
    case pxfDate: {
        long days = 0;
        if (PX_get_data_long(document_->px, FieldData(field), field.size, &days) <= 0)
            return 0;
        // With the day count shifted by 693594, day 693595 gives 1.0. A date that pxlib reports
        // empty gives 0, the same value as day 693594.
        return static_cast<double>(days) - kDaysBeforeDayCountZero;
    }
    case pxfTimestamp: {
        double milliseconds = 0;
        if (PX_get_data_double(document_->px, FieldData(field), field.size, &milliseconds) <= 0 ||
            !std::isfinite(milliseconds))
            return 0;
        // Timestamps count milliseconds on the same scale as days: 693595 × 86400000 + 43200000
        // milliseconds gives 693595.5 days, which becomes 1.5.
        return milliseconds / kMillisecondsPerDay - kDaysBeforeDayCountZero;
    }
    default:
        throw Exception("Field '" + name + "' cannot be read as a date");
    }
}

bool ParadoxTable::Boolean(const std::string& name) const
{
    const Field& field = Find(name);
    if (field.type != pxfLogical)
        return Integer(name) != 0;
    char value = 0;
    // Any nonzero byte is true; a field that pxlib reports empty is false.
    return PX_get_data_byte(document_->px, FieldData(field), field.size, &value) > 0 && value != 0;
}

std::string ParadoxTable::Blob(const std::string& name) const
{
    const Field& field = Find(name);
    // These five kinds are the ones that kFieldSizes sizes by the 10-byte pointer.
    if (field.type != pxfBLOb && field.type != pxfMemoBLOb && field.type != pxfFmtMemoBLOb &&
        field.type != pxfOLE && field.type != pxfGraphic)
        throw Exception("Field '" + name + "' is no blob");
    const std::string_view bytes(FieldData(field), static_cast<std::size_t>(field.size));
    // Without a .MB file the size passed is 0, so only blobs that fit in the leader can succeed.
    return ParadoxBlob::Extract(bytes, hasBlobFile_ ? blobFileSize_ : 0,
                                [this](std::uint64_t offset, std::size_t size, std::string& out) {
                                    out.resize(size);
                                    // clear resets the fail state left by an earlier short read;
                                    // otherwise every later seek and read on the stream would fail
                                    // as well.
                                    blobFile_.clear();
                                    blobFile_.seekg(static_cast<std::streamoff>(offset));
                                    // The stream's state after read tells whether all size bytes
                                    // arrived.
                                    return static_cast<bool>(blobFile_.read(out.data(),
                                                                            static_cast<std::streamsize>(size)));
                                });
}
