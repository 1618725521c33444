#pragma once

#include <QColor>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "BoutResultsTable.h"
#include "CQelTestSettings.h"
#include "FloatText.h"
#include "ResultWindow.h"

class Analysis;
class CQelBDataManager;
class QButtonGroup;
class QCPGraph;
class QShowEvent;
class TextGridModel;

namespace Ui {
class TBoutAnalysisForm;
}

// The analysis of a test of one or more bouts: the indices across the bouts
// with a summary chart, a row of results per bout with the highest and
// lowest value of each column marked, the power and pedal-rate graphs of the
// bouts end to end with a time-to-peak chart, the chosen bout's data per 5
// seconds, per second or per flywheel revolution, and the person's and the
// test's data. It lends Print (the bout report) and Export (its own texts)
// to the main window while it is active.
//
// A bout whose analysis failed keeps its row (number, brake weight, "-") and
// is left out of the charts, the data grid and the per-second export lines.
class TBoutAnalysisForm final : public ResultWindow {
    Q_OBJECT

public:
    // Builds and fills the window from a copy of the test (its bouts loaded);
    // `metric` chooses the unit system. The person's test settings come from
    // `dataManager` (the program-wide one in the program).
    TBoutAnalysisForm(const CQelTest& test, bool metric);
    TBoutAnalysisForm(const CQelTest& test, bool metric, CQelBDataManager& dataManager);
    ~TBoutAnalysisForm() override;

    void Print() override;
    void Export() override;

    // What the bout report reads.
    const Analysis& GetAnalysis() const { return *analysis_; }
    const CQelTest& GetTest() const { return copy_.Test(); }
    bool IsMetric() const { return metric_; }
    const BoutResultsTable& GetResults() const { return results_; }

    // The steps of the fill, each run once by the constructor.
    void FillAll();
    void FillCaptions();
    void FillPersonInfo();
    void FillTestInfo();
    void FillSummary();
    void FillResults();
    void TrackMinMax(int index, double value);

    // The Test Graphs page.
    void DrawTestGraphs();
    void AddTimeToPeakSeries(std::size_t bout);

    // The data grid for one bout.
    void ShowFiveSecondData(std::size_t bout);
    void ShowSecondData(std::size_t bout);
    void ShowRevolutionData(std::size_t bout);
    bool IsDataGridReady() const { return dataGridReady_; }

private slots:
    void GraphComboBoxChange();
    void GraphCheckBoxClick();
    void ShowFlywheelCheckBoxClick();
    void ShowCrankCheckBoxClick();
    void TestGraphsInnerPageControlChange(int index);
    void ResultsRadioGroupClick();
    void ResultStringGridSelectCell(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The eight curves of the power and pedal-rate charts, in this order.
    enum Curve {
        PowerCurve, PowerAvgCurve, PowerFlywheelCurve, PowerCrankCurve,
        RpmRawCurve, RpmCurve, RpmFlywheelCurve, RpmCrankCurve, kCurves
    };
    struct CurvePoints {
        QVector<double> x;
        QVector<double> y;
    };
    using Curves = std::array<CurvePoints, kCurves>;

    void SetUpCharts();
    // Shows or hides a power curve and its pedal-rate curve.
    void ShowCurves(int powerCurve, int rpmCurve, bool shown);
    void SetUpGrids();
    void AddBoutGraphs(std::size_t bout, Curves& curves);
    void ShowResults();
    // The person's test settings as the file holds them now: none when he
    // has none or is no longer the person this window shows. False, with
    // the user told why, when they could not be read.
    bool LoadSettings(std::optional<CQelTestSettings>& settings) const;
    const CQelPerson& Person() const;
    std::size_t BoutCount() const;
    int SelectedResultRow() const;
    // Fills the data grid with the rows `fill` makes; a failure keeps the
    // rows made before it.
    template <class Fill>
    void FillDataGrid(Fill fill);
    QString Number(double value, FloatFormat format, int precision, int digits) const;

    std::unique_ptr<Ui::TBoutAnalysisForm> ui_;
    TestCopy& copy_;
    CQelBDataManager& dataManager_;
    std::unique_ptr<Analysis> analysis_;
    CQelPerson noPerson_;
    float personWeight_ = 1.0f;
    float inTestWeight_ = 1.0f;
    bool metric_;
    QString subjectName_;
    bool dataGridReady_ = true;
    NumberSeparators separators_;
    BoutResultsTable results_;
    std::array<QCPGraph*, kCurves> curves_{};
    std::array<QCPGraph*, 8> summarySeries_{};
    TextGridModel* resultsModel_ = nullptr;
    TextGridModel* dataModel_ = nullptr;
    QButtonGroup* radioItems_ = nullptr;
    bool shown_ = false;
    // The results row the data grid was last filled for; none at first.
    int chosenRow_ = -1;
};

// Prints the bout report of a window. Until the bout report exists it does
// nothing; the report's own file replaces this hook's body.
void PrintBoutReport(TBoutAnalysisForm& window);
