#pragma once

#include <optional>
#include <list>

#include "CQelTestSetup.h"
#include "CaQelDataCtrl.h"

// The KorvelQVXTestSetup table; a row is found by its name.
class CQelTestSetupDataCtrl final : public CaQelDataCtrl<CQelTestSetup> {
public:
    // Creates the table when missing.
    explicit CQelTestSetupDataCtrl(CaQelDatabase& database);

    bool Insert(CQelTestSetup& setup) override;
    bool Update(CQelTestSetup& setup) override;
    bool Delete(CQelTestSetup& setup) override;
    // Replaces the list by the stored setups, by name. 1, or 0 on failure.
    int LoadAll(std::list<CQelTestSetup>& setups);
    // Whether a row equal in every field exists.
    bool SetupExists(const CQelTestSetup& setup);
    // Nothing when the query failed.
    std::optional<bool> FindSetup(const CQelTestSetup& setup);
    bool CreateTable();
};
