#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "CQelTestSettings.h"
#include "DataExporter.h"
#include "FloatText.h"

class Analysis;
class CQelBDataManager;
class CQelTest;

// The results of a test of one or more bouts: one line per bout with the
// subject, the test conditions, the indices across the bouts and the bout's
// own results; the raw text puts the bouts' pulse logs side by side. The
// bout analysis window installs texts of its own instead of building them.
class BoutDataExporter final : public DataExporter {
public:
    // The analysis, the test (with its bouts) and the manager that holds the
    // person's test settings (the program-wide one in the program) must
    // outlive the exporter. A build reads them for the very person the test
    // holds; a read that fails leaves their cells empty, the manager having
    // said why.
    BoutDataExporter(const Analysis& analysis, const CQelTest& test, bool metric,
                     CQelBDataManager& dataManager,
                     const NumberSeparators& separators = LocaleNumberSeparators());
    // With the person's test settings read beforehand (none when the person
    // has none), so that a build reads nothing from the file and may run on
    // a worker thread.
    BoutDataExporter(const Analysis& analysis, const CQelTest& test, bool metric,
                     std::optional<CQelTestSettings> personSettings, const NumberSeparators& separators);

    // Rebuilds both texts: the header line (the extended one with a split
    // time column) when asked, then one compact line per bout.
    void Build(bool withHeader) override;
    std::string GetCompactText() override { return compactText_; }
    std::string GetExtendedText() override { return extendedText_; }
    void SetCompactText(const std::string& text) { compactText_ = text; }
    void SetExtendedText(const std::string& text) { extendedText_ = text; }

    // The header line of the compact text, or of the extended text with its
    // split time column; the same in both unit systems.
    static std::string HeaderLine(bool extended);

    // Two columns (code and count) per bout, rows padded with empty cells.
    std::string GetRawDataText() override;
    // The raw lines of one bout: the last start and the pulses of the bout's
    // duration after it, or every word when the log has no start.
    std::vector<std::string> BuildRawList(std::size_t boutIndex);

private:
    std::optional<CQelTestSettings> PersonSettings() const;
    std::string BoutLine(std::size_t index, float bodyWeight, const std::optional<CQelTestSettings>& settings);
    std::string Fixed(double value, int precision, int digits) const;

    const Analysis& analysis_;
    bool metric_;
    const CQelTest& test_;
    std::string compactText_;
    std::string extendedText_;
    CQelBDataManager* dataManager_ = nullptr; // null: the settings below were given
    std::optional<CQelTestSettings> personSettings_;
    NumberSeparators separators_;
};
