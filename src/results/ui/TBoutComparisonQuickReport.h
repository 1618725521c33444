#pragma once

#include <vector>

#include "BoutComparison.h"
#include "TKorvelQuickReport.h"

// The printed comparison: a line per record under a legend, in the
// single-bout layout (brake weight, power per kilogram or pound, time to
// peak) or the repeated-sprint layout (decrements and fatigue indices). In
// imperial units the copied records are converted once.
class TBoutComparisonQuickReport : public TKorvelQuickReport {
public:
    // The comparison window decides the layout; the records are copied.
    TBoutComparisonQuickReport(bool metric, const BoutComparison& comparison, bool singleBout);

protected:
    void BeforePrint() override;
    bool NeedData() override;

private:
    const BoutComparisonData& Current() const { return records_[std::size_t(row_ - 1)]; }

    std::vector<BoutComparisonData> records_;
    bool metric_;
    bool singleBout_;
    int row_ = 1;
    int rowCount_ = 0;
};
