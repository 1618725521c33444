#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One table of the older database (a Paradox .DB file, read with pxlib) with
// its blob file (.MB, read by ParadoxBlob), walked record by record; fields
// are found by name, in any letter case, and read in the kind the caller
// asks for, converted from the kind stored. Texts are Windows-1252 in the
// file and UTF-8 here; dates are day counts (see DateTime.h).
class ParadoxTable {
public:
    ParadoxTable();
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    // The file "<name>.<extension>" of the folder, whatever the letter case
    // of either; none when the folder holds no such file.
    static std::optional<std::filesystem::path> Find(const std::filesystem::path& folder,
                                                     const std::string& name,
                                                     const std::string& extension);

    // Opens the table `name` of the folder; false when it is missing, when
    // its header does not add up (ParadoxHeader::Check), when a field is
    // declared with a size its kind does not have, or when pxlib cannot read
    // it.
    bool Open(const std::filesystem::path& folder, const std::string& name);
    // Why the last Open failed, in a sentence; empty when the table was
    // missing (or Open succeeded).
    const std::string& OpenError() const { return openError_; }

    int RecordCount() const;
    // Makes record `index` (from 0) the current one; raises Exception when it
    // cannot be read, as when a file cut short no longer holds all of it.
    void Read(int index);
    std::vector<std::string> FieldNames() const;

    // Values of the current record; a null field gives "", 0, false or an
    // empty blob. An unknown field name raises Exception.
    std::string Text(const std::string& field) const;
    std::int32_t Integer(const std::string& field) const;
    double Real(const std::string& field) const;
    // The real number truncated toward zero; raises Exception when that does
    // not fit 32 bits, as Integer does.
    std::int32_t Truncated(const std::string& field) const;
    double DateTime(const std::string& field) const;
    bool Boolean(const std::string& field) const;
    // The blob's bytes; raises Exception when the blob file is missing or
    // damaged.
    std::string Blob(const std::string& field) const;

private:
    struct Field {
        std::string name;
        int type;
        int offset;
        int size;
    };
    struct Document;

    const Field& Find(const std::string& name) const;
    bool Refuse(const std::string& reason);
    char* FieldData(const Field& field) const;
    void Close();

    std::unique_ptr<Document> document_;
    std::vector<Field> fields_;
    std::vector<char> record_;
    mutable std::ifstream blobFile_;
    std::uint64_t blobFileSize_ = 0;
    bool hasBlobFile_ = false;
    std::string openError_;
};
