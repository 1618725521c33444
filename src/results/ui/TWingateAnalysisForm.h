#pragma once

#include <QString>

#include <memory>

#include "ResultWindow.h"

class Analysis;
class QCPItemStraightLine;
class QCustomPlot;
class QMouseEvent;

namespace Ui {
class TWingateAnalysisForm;
}

// The analysis of a one-bout test analysed as a whole: power and pedal-rate
// graphs, the results, a table per five seconds and the person's and test's
// data. Two lines on the power graph choose the time window of the results;
// Set Limits applies it and Default restores one second to the end. Prints
// the single-test report and exports the single-test text.
class TWingateAnalysisForm : public ResultWindow {
    Q_OBJECT

public:
    // Reads only its own copy of the test; a failed analysis still opens.
    TWingateAnalysisForm(const CQelTest& test, bool metric);
    ~TWingateAnalysisForm() override;

    void Print() override;
    void Export() override;

    // The analysis window the lines show, seconds.
    double WindowStart() const { return windowStart_; }
    double WindowEnd() const { return windowEnd_; }
    const Analysis& GetAnalysis() const { return *analysis_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Line { None, Start, End };

    void FillAll();
    void FillCaptions();
    void FillPersonInfo();
    void FillTestInfo();
    void FillResults();
    void FillFiveSecondGrid();
    void DrawGraphs();
    void PlaceLimitLines();
    void HookChartCursors();

    // The line within grip of a pixel on the chart, if any.
    Line LineAt(double x) const;
    // Over a line the hand and the hint tell that it can be dragged.
    void ShowLineGrip(bool overLine);
    void DragOver(Line line, double x);
    void EndDrag();
    void SetLimits();
    void RestoreDefaultLimits();
    void ChartZoomed();
    void UndoZoom();

    double PixelOf(double time) const;
    double TimeAt(double pixel) const;
    void MoveLine(QCPItemStraightLine* line, double pixel);
    double LinePixel(const QCPItemStraightLine* line) const;

    std::unique_ptr<Ui::TWingateAnalysisForm> ui_;
    std::unique_ptr<Analysis> analysis_;
    const CQelTest* test_ = nullptr;
    const CQelPerson* person_ = nullptr;
    float personWeight_ = 1.0f;
    float weightInTest_ = 1.0f;
    bool metric_ = true;
    QString personName_;
    int graphSelector_ = 1;
    double windowStart_ = 0.0;
    double windowEnd_ = 0.0;
    double smallestTime_ = 0.0;
    double largestTime_ = 0.0;

    QCPItemStraightLine* startLine_ = nullptr;
    QCPItemStraightLine* endLine_ = nullptr;
    Line dragging_ = Line::None;
};
