#pragma once

#include "DataExporter.h"
#include "FloatText.h"

class BoutComparison;

// The records of a bout comparison as one text: a header and a line per
// record, in the single-bout layout (brake weight, power per kilogram, time
// to peak) or the repeated-sprint layout (decrements and fatigue indices).
// No extended and no raw text.
class BoutCompDataExporter final : public DataExporter {
public:
    // The comparison must outlive the exporter. No text depends on the unit
    // system: the values stay per kilogram.
    BoutCompDataExporter(const BoutComparison& comparison, bool metric, bool singleBout,
                         const NumberSeparators& separators = LocaleNumberSeparators());

    std::string GetCompactText() override;
    void Build(bool) override {}
    std::string GetExtendedText() override { return {}; }
    std::string GetRawDataText() override { return {}; }

private:
    const BoutComparison& comparison_;
    bool singleBout_;
    NumberSeparators separators_;
};
