/*
 * Shows one test's analysis: the person and test data, the results, a five-second grid and charts
 * of power per weight and of rpm. It works on a copy of the test kept by the window, with an
 * Analysis built over that copy. Two vertical lines on the power chart mark the analysis window;
 * eventFilter turns mouse drags into windowStart_ and windowEnd_, SetLimits passes them to the
 * Analysis and refills the results, and zooming or resetting the chart places the lines again.
 * Print and Export throw when the analysis is not done.
 */
#include "TWingateAnalysisForm.h"

#include <QMouseEvent>
#include <QToolTip>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "Analysis.h"
#include "ChartCursors.h"
#include "Clipboard.h"
#include "DataExporter.h"
#include "DateTime.h"
#include "Exception.h"
#include "FitToText.h"
#include "FloatText.h"
#include "GridColumnRules.h"
#include "NumberText.h"
#include "ResultChart.h"
#include "ReportPrinter.h"
#include "ResultText.h"
#include "ShownWeights.h"
#include "StringTable.h"
#include "TWingateQuickReport.h"
#include "TestDataExporter.h"
#include "UnitConversions.h"
#include "UserNotification.h"
#include "ui_TWingateAnalysisForm.h"

namespace {

// Looks up a text in the string table by its id.
QString Text(int id)
{
    return QString::fromStdString(StringTable::Text(id));
}

// "Word [unit]:"
QString Caption(int word, int unit)
{
    // Joins the word's and the unit's table texts with a space and ends them with a colon.
    return Text(word) + " " + Text(unit) + ":";
}

// How near a line a press must be to take it, in pixels.
constexpr double kGrip = 4.0;

// Shown as the chart's tooltip while the pointer is over a limit line or dragging one.
const char* const kDragHint = "Drag to set limits";

} // namespace

TWingateAnalysisForm::TWingateAnalysisForm(const CQelTest& test, bool metric)
    : ui_(std::make_unique<Ui::TWingateAnalysisForm>()), metric_(metric)
{
    ui_->setupUi(this);
    // test_ and person_ point into this kept copy, so they stay valid as long as it does.
    TestCopy& copy = KeepCopy(test);
    test_ = &copy.Test();
    person_ = &copy.Test().RequirePerson();
    analysis_ = std::make_unique<Analysis>(test_);

    HidePage(*ui_->TestGraphsInnerPageControl, 2);
    ui_->DataPer5SecStringGrid->verticalHeader()->hide();
    const int widths[] = {67, 91, 88, 82};
    for (int c = 0; c < 4; ++c)
        ui_->DataPer5SecStringGrid->setColumnWidth(c, widths[c]);
    WidenFirstColumnWhileAllRowsFit(*ui_->DataPer5SecStringGrid, widths[0]);
    MakeRoomForEveryColumn(*ui_->DataPer5SecStringGrid);

    ResultChart& power = *ui_->FullPowerChart;
    power.xAxis->setLabel("Time (s)");
    power.yAxis->setLabel("Power [W/kg]");
    // Graph 0 holds the moving-average power and graph 1 the one-second averages; other methods
    // address them by these indexes, so the order of the two addGraph calls matters.
    power.addGraph()->setName("Power");
    power.graph(0)->setPen(QPen(Qt::gray));
    power.graph(0)->setVisible(false);
    power.addGraph()->setName("Power (average)");
    power.graph(1)->setPen(QPen(Qt::red));
    power.PutLegendBelow();
    // Both limit lines start hidden and only show once MoveLine places them inside the visible
    // time range.
    for (QCPItemStraightLine** line : {&startLine_, &endLine_}) {
        *line = new QCPItemStraightLine(&power);
        (*line)->setPen(QPen(QColor(0, 0, 128), 2));
        (*line)->setVisible(false);
    }
    // The chart's presses, moves and releases pass through eventFilter first, which is where the
    // limit lines are dragged.
    power.installEventFilter(this);
    connect(ui_->FullPowerChart, &ResultChart::Zoomed, this, [this] { ChartZoomed(); });
    connect(ui_->FullPowerChart, &ResultChart::RangesReset, this, [this] { UndoZoom(); });

    QCustomPlot& rpm = *ui_->FullRpmChart;
    rpm.xAxis->setLabel("Time [s]");
    rpm.yAxis->setLabel("Rpm");
    rpm.addGraph()->setName("Rpm");
    rpm.graph(0)->setPen(QPen(QColor(0, 128, 0)));

    connect(ui_->LimitsBitBtn, &QPushButton::clicked, this, [this] { SetLimits(); });
    connect(ui_->DefaultBitBtn, &QPushButton::clicked, this, [this] { RestoreDefaultLimits(); });
    connect(ui_->GraphCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        ui_->FullPowerChart->graph(0)->setVisible(on);
        ui_->FullPowerChart->replot();
    });
    // The sex shown is the stored one; a click cannot change it.
    for (QRadioButton* b : {ui_->MaleRadioButton, ui_->FemaleRadioButton})
        connect(b, &QRadioButton::clicked, this, [this] {
            (person_->GetSex() == "M" ? ui_->MaleRadioButton : ui_->FemaleRadioButton)->setChecked(true);
        });
    // graphSelector_ is 1 for the first page (the power chart); any other value makes
    // HookChartCursors pick the rpm chart.
    connect(ui_->TestGraphsInnerPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        graphSelector_ = index + 1;
        HookChartCursors();
    });
    // Coming back to the charts page hooks the chart cursors again to the chart graphSelector_
    // picks.
    connect(ui_->AnalysisPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0)
            HookChartCursors();
    });

    // A long name is told by its first letters, and read whole when pointed at.
    for (QLineEdit* name : {ui_->FirstNameEdit, ui_->LastNameEdit, ui_->GroupNameEdit, ui_->SupervisorEdit})
        ShowFromStart(*name);

    // When filling fails, the message is shown and the window still opens with whatever was filled
    // before the failure.
    try {
        FillAll();
    } catch (const Exception& e) {
        ShowMessage(e.Message());
    }
    ui_->AnalysisPageControl->setCurrentIndex(0);
    HookChartCursors();
    // Both buttons stay off until a drag ends, since no window has been chosen yet.
    ui_->LimitsBitBtn->setEnabled(false);
    ui_->DefaultBitBtn->setEnabled(false);
}

TWingateAnalysisForm::~TWingateAnalysisForm() = default;

void TWingateAnalysisForm::FillAll()
{
    ui_->FullPowerChart->graph(0)->setVisible(false);
    // Both zero tells PlaceLimitLines to put the lines at the edges of the data.
    windowStart_ = windowEnd_ = 0.0;

    // weightInTest_ divides every per-weight value shown, in the grid and in the power chart as
    // well as in the results.
    const ShownWeights weights = ShownWeights::Of(*person_, *test_, metric_);
    personWeight_ = weights.person;
    weightInTest_ = weights.inTest;

    FillCaptions();
    FillPersonInfo();
    FillTestInfo();
    // Results and grid need a finished analysis; the charts are drawn in every case.
    if (analysis_->IsDone()) {
        FillResults();
        FillFiveSecondGrid();
    }
    DrawGraphs();
}

void TWingateAnalysisForm::FillCaptions()
{
    personName_ = QString::fromStdString(person_->GetFirstName() + " " + person_->GetLastName());
    setWindowTitle(Text(2000) + " - " + personName_);
    // The metric captions come from the form's design; only imperial units replace them.
    if (!metric_) {
        ui_->WeightLabel->setText(Caption(2004, 2001));
        ui_->WeightInTestLabel->setText(Caption(2003, 2001));
        ui_->BrakeWeightLabel->setText(Caption(2002, 2001));
        ui_->PPWKgLabel->setText(Caption(2007, 2005));
        ui_->APWKgLabel->setText(Caption(2008, 2005));
        ui_->MPWKgLabel->setText(Caption(2009, 2005));
        ui_->PDWKgLabel->setText(Caption(2010, 2005));
        ui_->PDWSKgLabel->setText(Caption(2010, 2011));
        ui_->FullPowerChart->yAxis->setLabel(Text(2006) + " " + Text(2005));
    }
    ui_->DataPer5SecStringGrid->setHorizontalHeaderLabels(
        {Text(2012), "W", metric_ ? "W/kg" : "W/lb", "Rpm"});
}

void TWingateAnalysisForm::FillPersonInfo()
{
    const CQelPerson& p = *person_;
    ui_->FirstNameEdit->setText(QString::fromStdString(p.GetFirstName()));
    ui_->LastNameEdit->setText(QString::fromStdString(p.GetLastName()));
    // A person without a group shows an empty field.
    ui_->GroupNameEdit->setText(p.GetGroup() ? QString::fromStdString(p.GetGroup()->GetName()) : QString());
    const double born = p.GetDateOfBirth();
    ui_->DayEdit->setText(QString::fromStdString(ShownDateTime("d", born)));
    ui_->MonthEdit->setText(QString::fromStdString(ShownDateTime("m", born)));
    ui_->YearEdit->setText(QString::fromStdString(ShownDateTime("yyyy", born)));
    (p.GetSex() == "M" ? ui_->MaleRadioButton : ui_->FemaleRadioButton)->setChecked(true);
    ui_->WeightEdit->setText(NumberText(personWeight_, 4, 0));
    if (metric_) {
        ui_->HeightEdit->setText(NumberText(p.GetHeight(), 4, 0));
    } else {
        std::int32_t feet = 0, inches = 0;
        CmToFeetAndInches(float(p.GetHeight()), feet, inches);
        // Example: 5 feet and 11 inches are shown as 5' 11".
        ui_->HeightEdit->setText(QString("%1' %2\"").arg(feet).arg(inches));
    }
}

void TWingateAnalysisForm::FillTestInfo()
{
    // Appends to the title that FillCaptions set, so FillCaptions must run first.
    const QString created = QString::fromStdString(ShownDateTime(DateTimeText, test_->GetCreated()));
    setWindowTitle(windowTitle() + " " + created);
    ui_->TestDateTimeEdit->setText(created);
    FitToText(*ui_->TestDateTimeEdit);
    ui_->TestDurationEdit->setText(QString::number(test_->GetTestDuration()));
    ui_->BrakeWeightEdit->setText(
        QString::fromStdString(ResultText::TestBrakeWeight(*test_, metric_)));
    ui_->WeightInTestEdit->setText(NumberText(weightInTest_, 6, 0));
    ui_->SupervisorEdit->setText(QString::fromStdString(test_->GetSupervisor()));
    ui_->AdditionalInfoMemo->setPlainText(QString::fromStdString(test_->GetAdditionalInfo()));
}

void TWingateAnalysisForm::FillResults()
{
    const double w = weightInTest_;
    const Analysis& a = *analysis_;
    const struct {
        QLineEdit* value;
        QLineEdit* perWeight;
        double v;
    } rows[] = {
        {ui_->PPWEdit, ui_->PPWKgEdit, a.GetPeakPower()},
        {ui_->APWEdit, ui_->APWKgEdit, a.GetAveragePower()},
        {ui_->MPWEdit, ui_->MPWKgEdit, a.GetMinimumPower()},
        {ui_->PDWEdit, ui_->PDWKgEdit, a.GetPowerDrop()},
    };
    for (const auto& r : rows) {
        r.value->setText(NumberText(r.v, 6, 2));
        // Example: a peak of 900 W with a weight of 75 shows 900.00 and 12.00.
        r.perWeight->setText(NumberText(r.v / w, 6, 2));
    }
    ui_->PDWSEdit->setText(NumberText(a.GetPowerDropRate(), 6, 2));
    ui_->PDWSKgEdit->setText(NumberText(a.GetPowerDropRate() / w, 6, 3));
    ui_->PDPercEdit->setText(NumberText(a.GetPowerDropPercent(), 4, 2));
    // Multiplied by 1000, so 1.25 is shown as 1250.
    ui_->TimeAtPPEdit->setText(NumberText(double(a.GetTimeAtPeakPower()) * 1000.0, 7, 0));
    ui_->declineEdit->setText(NumberText(a.GetPowerDecline(), 7, 2));
}

void TWingateAnalysisForm::FillFiveSecondGrid()
{
    QTableWidget& grid = *ui_->DataPer5SecStringGrid;
    const IntervalTable table = analysis_->GetPerFiveSecondTable();
    grid.setRowCount(int(table.size()));
    int row = 0;
    for (const auto& [key, means] : table) {
        const auto& [rate, power] = means;
        // Each key is the last second of its span, so key 10 gives "5...10". Power of zero or less
        // shows "-" in both power columns; rpm is always shown.
        const QString cells[] = {QString("%1...%2").arg(key - 5).arg(key),
                                 power > 0 ? NumberText(power, 6, 2) : "-",
                                 power > 0 ? NumberText(power / weightInTest_, 6, 2) : "-",
                                 NumberText(rate, 4, 0)};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignCenter);
            // The two power columns are blue, the others black.
            item->setForeground(c == 1 || c == 2 ? QColor(Qt::blue) : QColor(Qt::black));
            grid.setItem(row, c, item);
        }
        ++row;
    }
}

void TWingateAnalysisForm::DrawGraphs()
{
    ResultChart& powerChart = *ui_->FullPowerChart;
    ResultChart& rpmChart = *ui_->FullRpmChart;
    const double w = weightInTest_;

    QVector<double> t, power, rpm;
    double last = 0.0;
    double maxRpm = 0.0;
    // last follows the latest time seen, and the second-average loop below overwrites it, so the
    // right edge of the x range comes from the later series whenever that one has points.
    for (const SeriesPoint& p : analysis_->GetMovingAverageSeries()) {
        t << p.Time;
        power << double(p.Power) / w;
        rpm << p.Rpm;
        last = p.Time;
        maxRpm = std::max(maxRpm, double(p.Rpm));
    }
    // The final true tells QCustomPlot the times are already sorted, so it skips sorting them.
    powerChart.graph(0)->setData(t, power, true);
    rpmChart.graph(0)->setData(t, rpm, true);

    ui_->maxSpeedEdit->setText(NumberText(analysis_->GetMaxSpeed(), 7, 2));
    ui_->timeAtMaxSpeedEdit->setText(NumberText(double(analysis_->GetTimeAtMaxSpeed()) * 1000.0, 7, 0));
    ui_->powerAtMaxSpeedEdit->setText(NumberText(analysis_->GetPowerAtMaxSpeed(), 7, 2));

    QVector<double> avgT, avg;
    for (const SeriesPoint& p : analysis_->GetSecondAverageSeries()) {
        // Points with a negative power per weight are left out of the average graph and of the
        // time bounds taken from it.
        if (double(p.Power) / w < 0)
            continue;
        avgT << p.Time;
        avg << double(p.Power) / w;
        last = p.Time;
    }
    powerChart.graph(1)->setData(avgT, avg, true);

    // A series without points keeps the chart's own axes.
    if (!t.isEmpty()) {
        // Example: times from 0.5 to 30 give a power x range of -0.5 to 31 and an rpm x range of
        // 0.3 to 30.2; a peak rpm of 143.6 gives an rpm y range of 0 to 153.
        powerChart.xAxis->setRange(*std::min_element(t.begin(), t.end()) - 1, last + 1);
        rpmChart.xAxis->setRange(*std::min_element(t.begin(), t.end()) - 0.2, last + 0.2);
        rpmChart.yAxis->setRange(0, std::trunc(maxRpm + 10));
    }
    if (!avg.isEmpty()) {
        powerChart.yAxis->setRange(0, *std::max_element(avg.begin(), avg.end()) + 1);
        // These times bound where the limit lines can be dragged, and largestTime_ is the default
        // end of the window.
        smallestTime_ = *std::min_element(avgT.begin(), avgT.end());
        largestTime_ = *std::max_element(avgT.begin(), avgT.end());
    }
    powerChart.SetHomeRanges();
    rpmChart.SetHomeRanges();
    powerChart.replot();
    rpmChart.replot();
    // The lines need smallestTime_ and largestTime_, which are only set when the average graph has
    // points.
    if (!avg.isEmpty())
        PlaceLimitLines();
}

double TWingateAnalysisForm::PixelOf(double time) const
{
    // The result depends on the axis layout of the last replot, which is why PlaceLimitLines
    // replots before converting.
    return ui_->FullPowerChart->xAxis->coordToPixel(time);
}

double TWingateAnalysisForm::TimeAt(double pixel) const
{
    return ui_->FullPowerChart->xAxis->pixelToCoord(pixel);
}

void TWingateAnalysisForm::MoveLine(QCPItemStraightLine* line, double pixel)
{
    const double time = TimeAt(pixel);
    // Two points at the same time with y 0 and 1 define a vertical line across the whole chart.
    line->point1->setCoords(time, 0);
    line->point2->setCoords(time, 1);
    const QCPRange range = ui_->FullPowerChart->xAxis->range();
    // A line outside the visible range is hidden, and LineAt ignores hidden lines, so it cannot be
    // grabbed.
    line->setVisible(range.contains(time));
}

double TWingateAnalysisForm::LinePixel(const QCPItemStraightLine* line) const
{
    return PixelOf(line->point1->coords().x());
}

void TWingateAnalysisForm::PlaceLimitLines()
{
    QCustomPlot& chart = *ui_->FullPowerChart;
    chart.replot(); // lays the axes out, so pixels and times agree
    // A window that has been set is kept. Otherwise the lines go to the data edges and the window
    // becomes 1.0 to largestTime_, the same values RestoreDefaultLimits uses.
    if (windowStart_ != 0.0 || windowEnd_ != 0.0) {
        MoveLine(startLine_, PixelOf(windowStart_));
        MoveLine(endLine_, PixelOf(windowEnd_));
    } else {
        MoveLine(startLine_, PixelOf(smallestTime_));
        MoveLine(endLine_, PixelOf(largestTime_));
        windowEnd_ = largestTime_;
        windowStart_ = 1.0;
    }
    // The second replot draws the lines at their new places.
    chart.replot();
}

void TWingateAnalysisForm::HookChartCursors()
{
    ChartCursors::Instance().HookChart(graphSelector_ == 1 ? ui_->FullPowerChart : ui_->FullRpmChart);
}

bool TWingateAnalysisForm::eventFilter(QObject* watched, QEvent* event)
{
    // Events of other objects go to the base class's filter.
    if (watched != ui_->FullPowerChart)
        return ResultWindow::eventFilter(watched, event);
    // Leaving the chart clears the grip but still lets the chart see the event.
    if (event->type() == QEvent::Leave) {
        ShowLineGrip(false);
        return false;
    }
    // Events that are not mouse events pass on unchanged.
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return false;
    const double x = mouse->position().x();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A press on a line is consumed, so the chart does not also start its own drag or zoom; a
        // press elsewhere passes through.
        dragging_ = LineAt(x);
        return dragging_ != Line::None;
    case QEvent::MouseMove:
        if (dragging_ == Line::None) {
            // The grip is only shown while hovering with no button held.
            ShowLineGrip(mouse->buttons() == Qt::NoButton && LineAt(x) != Line::None);
            return false;
        }
        ShowLineGrip(true);
        DragOver(dragging_, x);
        return true;
    case QEvent::MouseButtonRelease:
        if (dragging_ == Line::None)
            return false;
        // The release position is applied before the drag ends and EndDrag turns the buttons on.
        DragOver(dragging_, x);
        dragging_ = Line::None;
        EndDrag();
        return true;
    default:
        return false;
    }
}

TWingateAnalysisForm::Line TWingateAnalysisForm::LineAt(double x) const
{
    // The start line is tested first, so it wins when both are in reach: with lines at 100 and 103
    // pixels, a press at 102 takes Start.
    if (startLine_->visible() && std::abs(x - LinePixel(startLine_)) <= kGrip)
        return Line::Start;
    if (endLine_->visible() && std::abs(x - LinePixel(endLine_)) <= kGrip)
        return Line::End;
    return Line::None;
}

void TWingateAnalysisForm::ShowLineGrip(bool overLine)
{
    // Elsewhere the chart cursors choose the cursor; they have already done
    // so for this move, as their filter runs first.
    QCustomPlot& chart = *ui_->FullPowerChart;
    if (overLine) {
        chart.setCursor(Qt::PointingHandCursor);
        chart.setToolTip(kDragHint);
        return;
    }
    if (chart.toolTip().isEmpty())
        return;
    chart.setToolTip(QString());
    QToolTip::hideText();
    // Leaving the chart from a line: the hand must not be what the chart
    // cursors take for the chart's own cursor when they hook it again.
    if (chart.cursor().shape() == Qt::PointingHandCursor)
        chart.setCursor(Qt::ArrowCursor);
}

void TWingateAnalysisForm::DragOver(Line line, double x)
{
    const double d = windowEnd_ - windowStart_;
    // Uses the window from before this move: for example, a start of 1 and an end of 30 give d =
    // 29, which turns Limits on.
    ui_->LimitsBitBtn->setEnabled(d > 1.0 || windowEnd_ == 1.0 || windowStart_ == 0.0);
    if (line == Line::Start) {
        // The start line never goes left of the first average point; the end line never goes right
        // of the last.
        x = std::max(x, PixelOf(smallestTime_));
        MoveLine(startLine_, x);
        windowStart_ = TimeAt(x);
        // When the window before this move was empty or reversed, the start line is drawn 2 pixels
        // left of the end line, while windowStart_ keeps the dragged time.
        if (!(d > 0))
            MoveLine(startLine_, LinePixel(endLine_) - 2);
    } else {
        x = std::min(x, PixelOf(largestTime_));
        MoveLine(endLine_, x);
        windowEnd_ = TimeAt(x);
        if (!(d > 0))
            MoveLine(endLine_, LinePixel(startLine_) + 2);
    }
    ui_->FullPowerChart->replot();
}

void TWingateAnalysisForm::EndDrag()
{
    ui_->LimitsBitBtn->setEnabled(true);
    ui_->DefaultBitBtn->setEnabled(true);
}

void TWingateAnalysisForm::SetLimits()
{
    RunCommand([this] {
        // The Analysis computes again over the chosen window; only the result fields are filled
        // again.
        analysis_->SetWindow(windowStart_, windowEnd_);
        FillResults();
    });
}

void TWingateAnalysisForm::RestoreDefaultLimits()
{
    RunCommand([this] {
        // Same default window as PlaceLimitLines sets; both buttons go off again until the next
        // drag.
        windowStart_ = 1.0;
        windowEnd_ = largestTime_;
        MoveLine(startLine_, PixelOf(windowStart_));
        MoveLine(endLine_, PixelOf(windowEnd_));
        ui_->FullPowerChart->replot();
        analysis_->SetWindow(windowStart_, windowEnd_);
        FillResults();
        ui_->DefaultBitBtn->setEnabled(false);
        ui_->LimitsBitBtn->setEnabled(false);
    });
}

void TWingateAnalysisForm::ChartZoomed()
{
    // The lines are kept by time, so after a zoom they are placed again and become visible or
    // hidden for the new range.
    ui_->LimitsBitBtn->setEnabled(false);
    ui_->DefaultBitBtn->setEnabled(false);
    if (analysis_->IsDone())
        PlaceLimitLines();
}

void TWingateAnalysisForm::UndoZoom()
{
    // Without a finished analysis there are no time bounds to place the lines by.
    if (!analysis_->IsDone())
        return;
    PlaceLimitLines();
    ui_->LimitsBitBtn->setEnabled(true);
    ui_->DefaultBitBtn->setEnabled(true);
}

void TWingateAnalysisForm::Print()
{
    if (!analysis_->IsDone())
        throw AnalysisCalculator::EAnalysisNotDone();
    TWingateQuickReport report(metric_, *analysis_);
    ReportPrinter::Print(report);
}

void TWingateAnalysisForm::Export()
{
    if (!analysis_->IsDone())
        throw AnalysisCalculator::EAnalysisNotDone();
    // The clipboard is cleared first, so what the export writes there replaces any earlier
    // contents.
    ExportClipboard().Clear();
    // The title takes the names from the edits, i.e. the text shown, followed by the test's
    // creation date.
    const std::string title = "Anaerobic - " + ui_->FirstNameEdit->text().toStdString() + " " +
                              ui_->LastNameEdit->text().toStdString() + " - " +
                              ShownDateTime(DateText, test_->GetCreated());
    TestDataExporter exporter(*analysis_, metric_);
    // This window has no extended text to offer.
    DataExporter::Export(exporter, ExportClipboard(), ExportDialogsToUse(), title, false, true);
}
