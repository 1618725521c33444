#pragma once

#include <string>

#include "CaQelDatabase.h"

// The SoftwareVersion table: one row per product that uses the file, found
// by the product's name.
class CQelVersionDataCtrl {
public:
    // Creates the table when missing.
    explicit CQelVersionDataCtrl(CaQelDatabase& database);
    CQelVersionDataCtrl(const CQelVersionDataCtrl&) = delete;
    CQelVersionDataCtrl& operator=(const CQelVersionDataCtrl&) = delete;

    bool Insert(const std::string& software, const std::string& version);
    bool Update(const std::string& software, const std::string& version);
    // The version of the product's last row; true once the query ran, even
    // when the product has no row (version then stays as it was). Silent.
    bool GetVersion(const std::string& software, std::string& version);
    bool CreateTable();

private:
    CaQelDatabase& database_;
};
