#pragma once

#include <string>

#include "AnalysisCalculator.h"
#include "DataExporter.h"

// An exporter with fixed texts, for the export flow; its compact text raises
// the analysis error while the analysis is marked as not done.
class FixedTextExporter final : public DataExporter {
public:
    std::string compact = "compact\n";
    bool analysisDone = true;

    std::string GetCompactText() override
    {
        if (!analysisDone)
            throw AnalysisCalculator::EAnalysisNotDone();
        return compact;
    }
    void Build(bool) override {}
    std::string GetExtendedText() override { return "extended\n"; }
    std::string GetRawDataText() override { return "raw\n"; }
};
