#pragma once

#include <string>
#include <vector>

// The fixed country list: each entry has a stored name (written to the
// database and to settings.ini) and a shown name (listed in the dialogs).
class DBLMapper {
public:
    static const DBLMapper& Instance();

    // The shown name of the first entry whose stored name is exactly `stored`
    // (case counts), or an empty text.
    std::string GetDisplayName(const std::string& stored) const;
    // The stored name of the first entry whose shown name is exactly `shown`,
    // or an empty text.
    std::string GetStoredName(const std::string& shown) const;

    // Shown names in list order; the dialogs sort their own copy.
    const std::vector<std::string>& GetDisplayNames() const { return shownNames_; }

private:
    DBLMapper();

    std::vector<std::string> storedNames_;
    std::vector<std::string> shownNames_;
};
