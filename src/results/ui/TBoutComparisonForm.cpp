/*
 * Builds a window that compares the results of many tests of one protocol, or of every single-bout
 * or every repeated-sprint protocol. The constructor picks and copies the tests that match and
 * sets up the grid and the charts. On first show, Compare has the comparison engine produce one
 * record per test, then fills the range texts, the grid rows, the charts and the statistics box
 * from those records. While the mouse button is down, the grid's scroll on selection is held back
 * through an event filter and a queued EndClick. Print and Export pass the engine on to the quick
 * report and the data exporter.
 */
#include "TBoutComparisonForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QProgressDialog>
#include <QShowEvent>
#include <QTabBar>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "BoutCompDataExporter.h"
#include "CQelProtocol.h"
#include "CQelTest.h"
#include "ChartCursors.h"
#include "Clipboard.h"
#include "DataExporter.h"
#include "DateTime.h"
#include "FloatText.h"
#include "GridColumnRules.h"
#include "NumberText.h"
#include "ReportPrinter.h"
#include "ResultChart.h"
#include "TBoutComparisonQuickReport.h"
#include "TSelectCompareForm.h"
#include "TextGridModel.h"
#include "UserNotification.h"
#include "WaitCursor.h"
#include "ui_TBoutComparisonForm.h"

namespace {

const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kNavy(0, 0, 128);

// The designed width of each of the ten grid columns, in header order; these widths are the
// minimum each column gets.
constexpr int kGridColumns = 10;
constexpr int kGridWidths[kGridColumns] = {38, 155, 91, 36, 38, 41, 42, 44, 64, 64};
constexpr int kSubjectColumn = 1;


// Adds a graph that draws unjoined 6-pixel squares in one colour and returns it, so the caller can
// give it a legend name.
QCPGraph* PointSeries(ResultChart& chart, const QString& objectName, const QColor& colour)
{
    QCPGraph* graph = chart.addGraph();
    graph->setObjectName(objectName);
    graph->setLineStyle(QCPGraph::lsNone);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, colour, colour, 6));
    graph->setPen(QPen(colour));
    return graph;
}

// The axis from low to high and a margin on either side that keeps the
// points whole inside the chart: a share of the span, at least one unit
// (which is enough for the indices and powers, but not for milliseconds).
void SetRangeWithMargin(QCPAxis& axis, double low, double high)
{
    // Example: low 2 and high 12 give a pad of 1.5, so the range is 0.5 to 13.5; equal values of 5
    // give the one-unit pad, so the range is 4 to 6.
    const double pad = std::max(1.0, 0.15 * (high - low));
    axis.setRange(low - pad, high + pad);
}

// Smallest and largest value of a graph's points, or none.
std::optional<std::pair<double, double>> ValueSpan(const QCPGraph& graph)
{
    // An empty graph gives none, so callers skip it when they set ranges.
    if (graph.data()->isEmpty())
        return std::nullopt;
    bool found = false;
    const QCPRange range = graph.getValueRange(found);
    return std::pair{range.lower, range.upper};
}

// The width the view's own fit to contents gives the column. The view asks
// the delegate about every cell, tens of milliseconds for a thousand tests;
// the delegate's width of a line of text grows with the text's, so asking it
// about the widest text alone gives the same width.
int FittedWidth(const QTableView& grid, const TextGridModel& model, int column)
{
    const QFontMetrics metrics(grid.font());
    int widestRow = -1;
    int widest = -1;
    // Each cell's text is measured in the grid's font; only the first row with the widest text is
    // kept.
    for (int row = 0; row < model.rowCount(); ++row) {
        const int width = metrics.horizontalAdvance(model.Cell(row, column));
        if (width > widest) {
            widest = width;
            widestRow = row;
        }
    }
    // The header's own hint is the floor when the header shows; the one extra pixel covers the
    // grid line when lines are drawn.
    int fit = grid.horizontalHeader()->isHidden() ? 0 : grid.horizontalHeader()->sectionSizeHint(column);
    if (widestRow >= 0)
        fit = std::max(fit, grid.sizeHintForIndex(model.index(widestRow, column)).width() + (grid.showGrid() ? 1 : 0));
    return fit;
}

} // namespace

TBoutComparisonForm::TBoutComparisonForm(bool metric, const CQelProtocol* protocol,
                                         const std::vector<const CQelTest*>& tests, double begin,
                                         double end, const std::string& entryText, bool filterByDate)
    : ui_(std::make_unique<Ui::TBoutComparisonForm>()), metric_(metric)
{
    ui_->setupUi(this);

    // Which tests the chosen entry keeps; the two "All ..." entries take the
    // protocol of the last test of their kind.
    const bool allRepeated = entryText == "All Repeated Sprint Protocols";
    const bool allSingle = entryText == "All Single Bout Protocols";
    const CQelProtocol* windowProtocol = protocol;
    for (const CQelTest* test : tests) {
        const CQelProtocol* p = test->GetProtocol();
        const std::size_t bouts = p ? p->GetBrakeWeights().size() : 0;
        bool match = false;
        if (allRepeated || allSingle) {
            match = p && (allRepeated ? bouts >= 2 : bouts == 1);
            if (match)
                windowProtocol = p;
        } else {
            match = p == windowProtocol;
        }
        const double created = test->GetCreated();
        // Both ends of the date window are inclusive; with the filter off, every matching test is
        // kept.
        if (match && (!filterByDate || (begin <= created && created <= end))) {
            // The window owns a copy of each kept test; tests_ points into those copies, in the
            // order of the input list.
            copies_.push_back(&KeepCopy(*test));
            tests_.push_back(&copies_.back()->Test());
        }
    }
    if (windowProtocol) {
        hasProtocol_ = true;
        protocolName_ = windowProtocol->GetName();
        protocolBouts_ = windowProtocol->GetBrakeWeights().size();
    }
    // A protocol with zero brake weights counts as repeated sprint too; without any protocol, the
    // window uses the single-bout layout.
    repeatedSprint_ = hasProtocol_ && protocolBouts_ != 1;

    gridModel_ = new TextGridModel(this);
    ui_->CompDataStringGrid->setModel(gridModel_);
    ui_->CompDataStringGrid->verticalHeader()->hide();
    ui_->CompDataStringGrid->verticalHeader()->setDefaultSectionSize(16);
    // The grid scrolls to a chosen record by its own rule (SelectRecordRow),
    // after a click has selected its row: scrolled while the button is
    // down, the grid would select the row that then lies under the pointer.
    ui_->CompDataStringGrid->setAutoScroll(false);
    // The filter sees the viewport's button press and release, which set and clear clicking_.
    ui_->CompDataStringGrid->viewport()->installEventFilter(this);
    QFont bold = ui_->CompDataStringGrid->font();
    bold.setBold(true);
    gridModel_->SetColumnFont(0, bold);
    // A row made current during a click is only remembered; EndClick scrolls to it after the
    // release, and a keyboard move scrolls at once.
    connect(ui_->CompDataStringGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid())
                    return;
                if (clicking_)
                    clickedRecord_ = current.row();
                else
                    SelectRecordRow(current.row());
            });
    // The subject keeps its designed column; a longer one is cut, and shows
    // whole in its tooltip.
    WidenColumnWhileAllRowsFit(*ui_->CompDataStringGrid, kSubjectColumn, kGridWidths[kSubjectColumn]);
    gridModel_->SetToolTipColumn(kSubjectColumn);
    KeepEveryColumnInView(*ui_->CompDataStringGrid);
    // Every page's caption shows whole: the window widens to the tab row
    // instead of hiding tabs behind scroll arrows.
    ui_->GraphsPageControl->setUsesScrollButtons(false);
    ui_->GraphsPageControl->tabBar()->setElideMode(Qt::ElideNone);

    for (ResultChart* chart : {ui_->AllChart, ui_->WdecChart, ui_->PPdecChart, ui_->FIwChart,
                               ui_->FIppChart, ui_->TimeToPeakChart}) {
        chart->xAxis->setLabel("Test #");
        UseWholeNumberTicks(*chart->xAxis);
        chart->yAxis->setLabel("[W/kg]");
    }
    ui_->TimeToPeakChart->yAxis->setLabel("[ms]");
    // The all-indices chart holds the four quantities of the other pages,
    // and its legend names them as the grid's header does.
    struct Quantity {
        const char* series;
        QColor colour;
        ResultChart* chart;
        const char* trend;
    };
    // The first four quantities also appear on the all-indices chart; the time-to-peak quantity
    // has its own chart only. On each chart, graph 0 is the points and graph 1 the trend, and
    // FillCharts relies on that order.
    const Quantity quantities[] = {
        {"PP", kGreen, ui_->WdecChart, "PPTrendSeries"},
        {"AP", kBlue, ui_->PPdecChart, "APTrendSeries"},
        {"MP", kRed, ui_->FIwChart, "MPTrendSeries"},
        {"PD", Qt::black, ui_->FIppChart, "PDTrendSeries"},
        {"TP", kGreen, ui_->TimeToPeakChart, "TPLineSeries"},
    };
    // The legend titles follow the layout, so they match the grid header that FillGridHeader
    // writes.
    const QStringList titles = repeatedSprint_ ? QStringList{"Wdec", "PPdec", "FIw", "FIpp"}
                                               : QStringList{"PP", "AP", "MP", "PD"};
    for (int i = 0; i < 4; ++i)
        PointSeries(*ui_->AllChart, QString("All%1PointSeries").arg(quantities[i].series),
                    quantities[i].colour)
            ->setName(titles[i]);
    ui_->AllChart->PutLegendBelow();
    for (const Quantity& q : quantities) {
        PointSeries(*q.chart, QString("%1PointSeries").arg(q.series), q.colour);
        QCPGraph* trend = q.chart->addGraph();
        trend->setObjectName(q.trend);
        trend->setPen(QPen(kGreen));
    }
    // Going back to the first page refills the statistics box and hooks the cursors to the
    // all-indices chart again, but only once records exist.
    connect(ui_->GraphsPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0 && !records_.empty())
            AllTabSheetShow();
    });

    SetLayout();
    // The engine works on the copies' tests, not on the caller's.
    engine_.SetTests(tests_);
}

TBoutComparisonForm::~TBoutComparisonForm() = default;

TBoutComparisonForm* TBoutComparisonForm::RunComparison(QWidget* opener, MainWindowHost* host,
                                                        const std::vector<const CQelTest*>& tests,
                                                        bool metric, int drop, const BoutReading& reading)
{
    // No tests, or a closed options dialog, gives no window.
    if (tests.empty())
        return nullptr;
    TSelectCompareForm options(nullptr, tests);
    if (options.exec() != 1)
        return nullptr;
    auto* window = new TBoutComparisonForm(metric, options.GetSelectedProtocol(), tests,
                                           options.GetBeginDate(), options.GetEndDate(),
                                           options.GetSelectedText(), options.IsDateFilterOn());
    window->resize(855, 506);
    // The reading is set before the window shows, because the first show runs Compare, which
    // checks reading_.pass.
    window->ReadBoutsWith(reading);
    window->LendCommandsTo(host);
    window->ShowBelow(opener, drop);
    // A comparison that found no records closes its window, and the caller gets null instead of an
    // empty window.
    if (window->GetRecords().empty()) {
        window->close();
        return nullptr;
    }
    return window;
}

void TBoutComparisonForm::SetLayout()
{
    QTabWidget& pages = *ui_->GraphsPageControl;
    // Single-bout layout: pages 1 to 4 get power captions, the legend labels name the powers, and
    // page 5 (time to peak) is shown.
    if (!repeatedSprint_) {
        const char* captions[] = {"Peak Power", "Avg. Power", "Min. Power", "Power Drop"};
        for (int i = 0; i < 4; ++i)
            pages.setTabText(i + 1, captions[i]);
        ui_->Label2->setText("PP");
        ui_->BrakeWeightLabel->setText("= Peak Power [W/kg]");
        ui_->Label3->setText("AP");
        ui_->PeakPowerLabel->setText("= Avg. Power [W/kg]");
        ui_->Label4->setText("MP");
        ui_->AvgPowerLabel->setText("= Min. Power [W/kg]");
        ui_->Label5->setText("PD");
        ui_->MinPowerLabel->setText("= Power Drop [W/kg]");
        pages.setTabVisible(5, true);
        return;
    }
    // Repeated-sprint layout: the fifth statistics line and the extra legend labels are hidden,
    // the decrements are in percent, the fatigue indices have no unit, and page 5 is hidden.
    for (QWidget* w : {static_cast<QWidget*>(ui_->Label6), static_cast<QWidget*>(ui_->Label7),
                       static_cast<QWidget*>(ui_->Label8), static_cast<QWidget*>(ui_->Label9),
                       static_cast<QWidget*>(ui_->MiscLabel6), static_cast<QWidget*>(ui_->MiscEdit6)})
        w->hide();
    ui_->AllChart->yAxis->setLabel("");
    ui_->WdecChart->yAxis->setLabel("[%]");
    ui_->PPdecChart->yAxis->setLabel("[%]");
    ui_->FIwChart->yAxis->setLabel("");
    ui_->FIppChart->yAxis->setLabel("");
    HidePage(pages, 5);
}

void TBoutComparisonForm::showEvent(QShowEvent* event)
{
    ResultWindow::showEvent(event);
    // Compare runs on the first show only; later shows, such as after a restore, keep the filled
    // window.
    if (shown_)
        return;
    shown_ = true;
    Compare();
}

void TBoutComparisonForm::Compare()
{
    {
        const WaitCursor wait;
        // Past a few tests the comparison takes a while: a progress dialog
        // that keeps every other window out of reach until it is done.
        std::unique_ptr<QProgressDialog> progress;
        // The dialog appears only from kProgressFrom tests up, and only if the work lasts past one
        // second, so short runs show no dialog.
        if (tests_.size() >= kProgressFrom) {
            progress = std::make_unique<QProgressDialog>("Comparing tests...", QString(), 0,
                                                         int(tests_.size()), this);
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(1000);
        }
        const auto shown = [&progress](std::size_t done, std::size_t) {
            if (progress)
                progress->setValue(int(done));
        };
        // With a reading pass, each test's record is made while its bouts are read; record i
        // belongs to test i whatever order the work runs in. Without a pass, the engine reads and
        // computes by itself.
        if (reading_.pass) {
            std::vector<CQelTest*> tests;
            for (TestCopy* copy : copies_)
                tests.push_back(&copy->Test());
            std::vector<BoutComparisonData> records(tests.size());
            WorkWhileReading work;
            work.work = [&](std::size_t i) { records[i] = BoutComparison::RecordOf(*tests[i]); };
            work.progress = shown;
            // The messages of the records come in the order of the tests.
            ReplayOutcomes(WorkOnTestsWhileReadingBouts(reading_, tests, work));
            engine_.Evaluate(std::move(records));
        } else {
            engine_.Calculate(shown);
        }
    }
    // Shown, printed and exported from here on are the records alone.
    for (TestCopy* copy : copies_)
        copy->DropLogs();
    // With no records, records_ stays empty, so the page-change handler never calls
    // AllTabSheetShow for this window.
    if (engine_.GetRecords().empty()) {
        Notifier().Show(Notice{kNothingToCompareText, kApplicationTitle, NoticeIcon::Information});
        return;
    }
    // The order matters: FillRanges reads the engine's extremes, and AllTabSheetShow reads the
    // ranges_ that FillRanges wrote.
    records_ = engine_.GetRecords();
    FillRanges();
    FillAll();
    AllTabSheetShow();
}

void TBoutComparisonForm::FillRanges()
{
    const BoutComparison& e = engine_;
    // Each range reads "first - second". The decrements, the work fatigue index and the powers go
    // from maximum to minimum; FIpp, power drop and time to peak go from minimum to maximum.
    auto range = [this](double first, double second, int precision = 6, int digits = 2) {
        return NumberText(first, precision, digits) + " - " + NumberText(second, precision, digits);
    };
    using B = BoutComparison;
    if (repeatedSprint_) {
        ranges_ = {range(e.GetExtreme(B::MaxWdec).Wdec, e.GetExtreme(B::MinWdec).Wdec),
                   range(e.GetExtreme(B::MaxPPdec).PPdec, e.GetExtreme(B::MinPPdec).PPdec),
                   range(e.GetExtreme(B::MaxFIw).FIw, e.GetExtreme(B::MinFIw).FIw),
                   range(e.GetExtreme(B::MinFIpp).FIpp, e.GetExtreme(B::MaxFIpp).FIpp),
                   range(0, 0, 5, 0)};
    } else {
        ranges_ = {range(e.GetExtreme(B::MaxPP).PP, e.GetExtreme(B::MinPP).PP),
                   range(e.GetExtreme(B::MaxAP).AP, e.GetExtreme(B::MinAP).AP),
                   range(e.GetExtreme(B::MaxMP).MP, e.GetExtreme(B::MinMP).MP),
                   range(e.GetExtreme(B::MinPD).PD, e.GetExtreme(B::MaxPD).PD),
                   range(double(e.GetExtreme(B::MinTPP).tPP) * 1000,
                         double(e.GetExtreme(B::MaxTPP).tPP) * 1000, 5, 0)};
    }
}

void TBoutComparisonForm::FillAll()
{
    FillGridHeader();
    FillGridRows();
    FillCharts();
}

void TBoutComparisonForm::FillGridHeader()
{
    QStringList header{"Test #", "Subject", "Date", "TD"};
    // Both layouts give ten columns; repeated sprint leaves the last two empty.
    header << (repeatedSprint_ ? QStringList{"Wdec", "PPdec", "FIw", "FIpp", "", ""}
                               : QStringList{"BW", "PP", "AP", "MP", "PD", "tPP"});
    gridModel_->SetHeader(header);
    // Columns 4 to 7 take the colours of the chart series that show the same quantities.
    gridModel_->SetColumnColours({Qt::black, Qt::black, Qt::black, Qt::black, kNavy, kGreen, kBlue,
                                  kRed, Qt::black, Qt::black});
    // The subject column keeps the width the constructor set through WidenColumnWhileAllRowsFit.
    for (int c = 0; c < kGridColumns; ++c)
        if (c != kSubjectColumn)
            ui_->CompDataStringGrid->setColumnWidth(c, kGridWidths[c]);
}

void TBoutComparisonForm::FillGridRows()
{
    std::vector<QStringList> rows;
    int n = 0;
    for (const BoutComparisonData& r : records_) {
        // Rows are numbered from 1, the same numbers the charts use on their x axis.
        QStringList row{QString::number(++n), QString::fromStdString(r.Subject),
                        QString::fromStdString(ShownDateTime("d.m.yyyy h:mm", r.Date)),
                        QString::number(r.TD)};
        if (repeatedSprint_)
            row << NumberText(r.Wdec, 6, 2) << NumberText(r.PPdec, 6, 2) << NumberText(r.FIw, 6, 2)
                << NumberText(r.FIpp, 6, 2) << "" << "";
        else
            row << QString::fromStdString(BrakeWeightText(r.BW, ffNumber, 4, 1)) << NumberText(r.PP, 6, 2) << NumberText(r.AP, 6, 2) << NumberText(r.MP, 6, 2)
                << NumberText(r.PD, 6, 2) << NumberText(double(r.tPP) * 1000, 5, 0);
        rows.push_back(row);
    }
    gridModel_->SetRows(std::move(rows));
    // The designed widths are the least; wider texts of this desktop's font
    // widen their column, but for the subject's.
    QTableView& grid = *ui_->CompDataStringGrid;
    // Example: a designed width of 38 and a fitted width of 40 give 46; a fitted width of 30 gives
    // 36, so the column stays at 38.
    for (int c = 0; c < kGridColumns; ++c)
        if (c != kSubjectColumn)
            grid.setColumnWidth(c, std::max(kGridWidths[c], FittedWidth(grid, *gridModel_, c) + 6));
    // No row starts selected after the rows are filled.
    grid.clearSelection();
}

bool TBoutComparisonForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->CompDataStringGrid->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            clicking_ = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // After the grid has handled the release, which may still select.
            QMetaObject::invokeMethod(this, &TBoutComparisonForm::EndClick, Qt::QueuedConnection);
        }
    }
    return ResultWindow::eventFilter(watched, event);
}

void TBoutComparisonForm::EndClick()
{
    clicking_ = false;
    // clickedRecord_ goes back to -1, so a later click that selects nothing scrolls nowhere.
    if (clickedRecord_ >= 0)
        SelectRecordRow(std::exchange(clickedRecord_, -1));
}

void TBoutComparisonForm::SelectRecordRow(int record)
{
    // A record chosen above the top row or well below it comes to the top,
    // so that the records after it show; one of the first three brings the
    // first record to the top instead.
    QTableView& grid = *ui_->CompDataStringGrid;
    // Example: with row 10 at the top, record 12 is only kept in view, record 20 moves to the top,
    // and record 2 brings record 0 to the top.
    const int top = grid.rowAt(0);
    if (record < top || record > top + 4)
        grid.scrollTo(gridModel_->index(record < 3 ? 0 : record, 0), QAbstractItemView::PositionAtTop);
    else
        grid.scrollTo(gridModel_->index(record, 0)); // a grid of few rows may not show it yet
}

void TBoutComparisonForm::FillCharts()
{
    ResultChart* charts[] = {ui_->WdecChart, ui_->PPdecChart, ui_->FIwChart, ui_->FIppChart,
                             ui_->TimeToPeakChart};
    // Every graph is cleared first, so a refill never adds to the previous points.
    for (int i = 0; i < 4; ++i)
        ui_->AllChart->graph(i)->data()->clear();
    for (ResultChart* chart : charts)
        for (int g = 0; g < chart->graphCount(); ++g)
            chart->graph(g)->data()->clear();

    double x = 0;
    for (const BoutComparisonData& r : records_) {
        ++x;
        // The same four values go to their own pages and to the all-indices chart, as series 0 to
        // 3.
        const double values[] = {repeatedSprint_ ? r.Wdec : r.PP, repeatedSprint_ ? r.PPdec : r.AP,
                                 repeatedSprint_ ? r.FIw : r.MP, repeatedSprint_ ? r.FIpp : r.PD};
        for (int i = 0; i < 4; ++i) {
            charts[i]->graph(0)->addData(x, values[i]);
            ui_->AllChart->graph(i)->addData(x, values[i]);
        }
        // In the repeated-sprint layout, the time-to-peak chart gets no points, so the loop below
        // skips it.
        if (!repeatedSprint_)
            ui_->TimeToPeakChart->graph(0)->addData(x, double(r.tPP) * 1000);
    }

    for (ResultChart* chart : charts) {
        QCPGraph& points = *chart->graph(0);
        const auto span = ValueSpan(points);
        if (!span)
            continue;
        // The trend: the points' mean across the tests.
        double sum = 0;
        for (const QCPGraphData& p : *points.data())
            sum += p.value;
        // Example: points 2, 4 and 6 give a flat trend at 4, drawn from test 1 to the last test.
        const double mean = sum / points.data()->size();
        chart->graph(1)->setData({1.0, x}, {mean, mean});
        // Example: with five tests, the x axis runs from 0.8 to 5.2.
        chart->xAxis->setRange(1 - 0.2, x + 0.2);
        SetRangeWithMargin(*chart->yAxis, span->first, span->second);
        chart->SetHomeRanges();
        chart->replot();
    }

    // All four series lie within the vertical range.
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (int i = 0; i < 4; ++i)
        if (const auto span = ValueSpan(*ui_->AllChart->graph(i))) {
            low = std::min(low, span->first);
            high = std::max(high, span->second);
        }
    // The x range is copied from the first page's chart, which has one point per record, like the
    // all-indices chart.
    ui_->AllChart->xAxis->setRange(ui_->WdecChart->xAxis->range());
    if (low <= high)
        SetRangeWithMargin(*ui_->AllChart->yAxis, low, high);
    ui_->AllChart->SetHomeRanges();
    ui_->AllChart->replot();
}

void TBoutComparisonForm::AllTabSheetShow()
{
    ui_->MiscGroupBox->show();
    ui_->MiscGroupBox->setTitle("Comparison Statistics");
    ui_->MiscLabel1->setText("Number of Tests");
    ui_->MiscEdit1->setText(QString::number(records_.size()));
    const QStringList labels = repeatedSprint_
                                   ? QStringList{"Work Decrement Range", "Peak Power Dec. Range",
                                                 "Work Fatigue Index Range", "PP Fatigue Index Range"}
                                   : QStringList{"Peak Power Range", "Avg. Power Range",
                                                 "Min. Power Range", "Power Drop Range",
                                                 "Time to Peak Range"};
    QLabel* miscLabels[] = {ui_->MiscLabel2, ui_->MiscLabel3, ui_->MiscLabel4, ui_->MiscLabel5,
                            ui_->MiscLabel6};
    QLineEdit* miscEdits[] = {ui_->MiscEdit2, ui_->MiscEdit3, ui_->MiscEdit4, ui_->MiscEdit5,
                              ui_->MiscEdit6};
    // All five edits get their range texts; in the repeated-sprint layout only four labels come
    // from the list, and the fifth line is hidden.
    for (int i = 0; i < 5; ++i) {
        if (i < labels.size())
            miscLabels[i]->setText(labels[i]);
        miscEdits[i]->setText(ranges_[std::size_t(i)]);
    }
    ChartCursors::Instance().HookChart(ui_->AllChart);
}

void TBoutComparisonForm::Print()
{
    // The last flag is true for the single-bout layout; the exporter below takes the same flag.
    TBoutComparisonQuickReport report(metric_, engine_, !repeatedSprint_);
    ReportPrinter::Print(report);
}

void TBoutComparisonForm::Export()
{
    ExportClipboard().Clear();
    // Without a protocol, the export title reads "Comparison - Anaerobic".
    const std::string title = "Comparison - " + (hasProtocol_ ? protocolName_ : std::string("Anaerobic"));
    BoutCompDataExporter exporter(engine_, metric_, !repeatedSprint_);
    DataExporter::Export(exporter, ExportClipboard(), ExportDialogsToUse(), title, false, false);
}
