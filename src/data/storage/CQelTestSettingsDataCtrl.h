#pragma once

#include <optional>
#include <string>

#include "CQelTestSettings.h"
#include "CaQelDataCtrl.h"

// The KorvelQVXTestSettings table: at most one row per person, keyed by the
// person's ID. Settings without a person are neither stored nor read.
class CQelTestSettingsDataCtrl final : public CaQelDataCtrl<CQelTestSettings> {
public:
    // Creates the table when missing.
    explicit CQelTestSettingsDataCtrl(CaQelDatabase& database);

    // False, silently, when the person has a row already.
    bool Insert(CQelTestSettings& settings) override;
    bool Update(CQelTestSettings& settings) override;
    bool Delete(CQelTestSettings& settings) override;
    // Reads the person's row into the settings (all but BrakeWeight); false,
    // with the settings unchanged, when the person has none, and nothing
    // when the query failed (the engine's text has been shown).
    std::optional<bool> Load(CQelTestSettings& settings);
    bool SettingsExist(const CQelTestSettings& settings);
    // Nothing when the query failed.
    std::optional<bool> FindSettings(const CQelTestSettings& settings);
    // Whether the person has a row; nothing when the query failed.
    std::optional<bool> FindPersonRow(std::int32_t personID);
    int AddColumnIfMissing(const std::string& column, const std::string& type);
    bool CreateTable();
};
