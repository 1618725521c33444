#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

// Blob file (.MB) bytes built from the public layout: a header block, then
// blocks of 4096 bytes; small blobs share sub-allocated blocks (type 3),
// larger ones get blocks of their own (type 2), and a blob no longer than the
// field's leader stays in the record.
class ParadoxBlobWriter {
public:
    ParadoxBlobWriter();

    // Stores the blob and returns the bytes of its field in the record:
    // `leader` bytes of leader, then offset, length and modification number.
    std::string Add(const std::string& blob, int leader);

    const std::string& Bytes() const { return bytes_; }
    void Save(const std::filesystem::path& path) const;

private:
    std::string Field(const std::string& blob, int leader, std::uint32_t pointer) const;

    std::string bytes_;
    std::uint32_t subBlock_ = 0; // offset of the open sub-allocated block, 0: none
    int subEntries_ = 0;
    std::uint32_t subFree_ = 0; // next free byte inside that block
};

// A Paradox table written with pxlib, one record at a time.
class ParadoxTableWriter {
public:
    enum class Kind { Alpha, Short, Long, AutoInc, Number, Date, Timestamp, Logical, Blob };
    struct Column {
        std::string name;
        Kind kind;
        // Alpha: characters; Blob: leader bytes + 10; any other kind: 0
        // for its own size, or the wrong size a damaged table declares (the
        // value's own bytes then cut short or followed by zeros).
        int size = 0;
    };
    // Nothing for a null field; a text (Windows-1252) for Alpha and for the
    // field bytes of a Blob (from ParadoxBlobWriter::Add); a whole number;
    // a real number or a day count for Date and Timestamp; a flag.
    using Value = std::variant<std::monostate, std::string, std::int64_t, double, bool>;

    ParadoxTableWriter(const std::filesystem::path& path, const std::vector<Column>& columns);
    ~ParadoxTableWriter();
    ParadoxTableWriter(const ParadoxTableWriter&) = delete;
    ParadoxTableWriter& operator=(const ParadoxTableWriter&) = delete;

    void Add(const std::vector<Value>& values);

private:
    struct Document;
    Document* document_;
    std::vector<Column> columns_;
};
