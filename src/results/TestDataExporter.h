#pragma once

#include "DataExporter.h"
#include "FloatText.h"
#include "PulseLog.h"

class Analysis;

// The results of a one-bout test analysed as a whole: the subject, peak
// power and power drop, the per-second table, and the test's pulse log as
// raw lines. No extended text.
class TestDataExporter final : public DataExporter {
public:
    // The analysis must outlive the exporter. No text depends on the unit
    // system, so `metric` changes nothing.
    TestDataExporter(const Analysis& analysis, bool metric,
                     const NumberSeparators& separators = LocaleNumberSeparators());

    // Also takes a fresh copy of the test's log for the raw text.
    std::string GetCompactText() override;
    void Build(bool) override {}
    std::string GetExtendedText() override { return {}; }
    // The log copied by the last compact text, one line per word.
    std::string GetRawDataText() override;

private:
    std::string Number(double value, int precision, int digits) const;

    const Analysis& analysis_;
    FlyWheelLog log_;
    NumberSeparators separators_;
};
