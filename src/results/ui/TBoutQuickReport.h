#pragma once

#include "TKorvelQuickReport.h"

class Analysis;
class CQelPerson;
class CQelTest;
class QCustomPlot;
class TBoutAnalysisForm;

// The printed report of a test of one or more bouts, made from what its bout
// analysis window shows: the person's and test's data, a line per bout with
// the texts of the window's results grid, and, when the settings ask for
// graphs, the window's indices and copies of its charts.
class TBoutQuickReport : public TKorvelQuickReport {
public:
    // The window must outlive the report. Printing with graphs shows all
    // bouts in the window's graphs.
    TBoutQuickReport(bool metric, TBoutAnalysisForm& window);

protected:
    void BeforePrint() override;
    bool NeedData() override;

private:
    void BuildBands();
    void LeaveOutSummary();
    void FillReport();
    void FillImperialCaptions();
    void FillPersonInfo();
    void FillTestInfo();
    void FillSummary();
    void FillGraphs();
    void CopyChart(const QString& reportChart, const QString& windowChart);

    TBoutAnalysisForm& window_;
    const Analysis& analysis_;
    const CQelTest& test_;
    const CQelPerson* person_ = nullptr;
    float personWeight_ = 1.0f;
    float inTestWeight_ = 1.0f;
    bool metric_;
    int rowCount_ = 0;
    int rowIndex_ = 0;
};
