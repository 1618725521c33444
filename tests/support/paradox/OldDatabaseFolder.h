#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ParadoxWriter.h"
#include <filesystem>

// A folder of the older database as its tests and benchmark need it: the
// five tables with the fields the import reads, written row by row.
struct OldGroupRow {
    std::int64_t id;
    std::string name, contactFirstName, contactLastName;
};
struct OldPersonRow {
    std::int64_t id, groupID;
    std::string firstName, lastName, sex;
    double dateOfBirth; // day count
    double weight;      // grams
    std::int64_t height;
};
struct OldTestRow {
    std::int64_t testID, personID;
    double dateTime; // day count
    std::string supervisor, additionalInfo;
    std::string flywheelLog, heartrateLog; // blob bytes
};
struct OldSettingsRow {
    std::int64_t personID, seatHeight, testDuration;
};

// Fields that a damaged table declares with a size of their own, by name.
using DeclaredSizes = std::map<std::string, int>;

void WriteOldGroups(const std::filesystem::path& folder, const std::vector<OldGroupRow>& rows);
void WriteOldPersons(const std::filesystem::path& folder, const std::vector<OldPersonRow>& rows);
void WriteOldSetups(const std::filesystem::path& folder, const std::vector<std::string>& names,
                    const DeclaredSizes& sizes = {});
void WriteOldSettings(const std::filesystem::path& folder, const std::vector<OldSettingsRow>& rows,
                      const DeclaredSizes& sizes = {});
// Writes WatTable.DB and WatTable.MB.
void WriteOldTests(const std::filesystem::path& folder, const std::vector<OldTestRow>& rows,
                   const DeclaredSizes& sizes = {});
