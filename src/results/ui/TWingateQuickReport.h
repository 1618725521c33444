#pragma once

#include <memory>

#include "IntervalTable.h"
#include "TKorvelQuickReport.h"

class Analysis;
class CQelPerson;
class CQelTest;

// The printed report of a one-bout test analysed as a whole: person and test
// data, the results, a line per five seconds and, when the settings ask for
// graphs, the power and pedal-rate charts. Building it reads the analysis's
// results, so the analysis of a failed test raises
// AnalysisCalculator::EAnalysisNotDone here and nothing is printed.
class TWingateQuickReport : public TKorvelQuickReport {
public:
    // The analysis (and its test and person) must outlive the report.
    TWingateQuickReport(bool metric, const Analysis& analysis);
    ~TWingateQuickReport() override;

protected:
    void BeforePrint() override;
    bool NeedData() override;

private:
    void BuildBands();
    void FillImperialCaptions();
    void FillPersonAndTest();
    void FillResults();
    void FillGraphs();

    const Analysis& analysis_;
    const CQelTest* test_;
    const CQelPerson* person_;
    float personWeight_ = 1.0f;
    float weightInTest_ = 1.0f;
    bool metric_;
    int rowCount_ = 0;
    int row_ = 1;
    IntervalTable table_;
    IntervalTable::const_iterator current_;
};
