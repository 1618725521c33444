/*
 * Bout-analysis window for one test. It copies the test, runs Analysis on the copy, and fills the
 * person and test fields, a summary chart of power per bout, end-to-end power and pedal-rate
 * charts, a time-to-peak chart, a colour-marked results grid and a data grid for the chosen bout.
 * The constructor builds the charts and grids and fills everything except the test graphs, which
 * showEvent draws once. The results grid's current row drives the data grid, and the radio group
 * picks five-second, per-second or per-revolution rows. results_ holds the table that the grid's
 * marks and the export texts read; drawing the test graphs writes its maximum speeds.
 */
#include "TBoutAnalysisForm.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

#include "Analysis.h"
#include "BoutAnalysisTexts.h"
#include "BoutDataExporter.h"
#include "BoutResultRow.h"
#include "CQelBDataManager.h"
#include "Clipboard.h"
#include "DataExporter.h"
#include "DateTime.h"
#include "Exception.h"
#include "FitToText.h"
#include "FlywheelInertia.h"
#include "GridColumnRules.h"
#include "ResultChart.h"
#include "ResultText.h"
#include "ShownWeights.h"
#include "StringTable.h"
#include "TextGridModel.h"
#include "ui_TBoutAnalysisForm.h"

namespace {

// Backgrounds of the highest and lowest values in the results grid; the two legend panels take the
// same colours.
const QColor kHighest(136, 255, 136);
const QColor kLowest(202, 203, 255);
const QColor kGrey(128, 128, 128);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);

// Designed widths of the data grid's four columns. The first is what
// WidenFirstColumnWhileAllRowsFit falls back to while the rows overflow.
const int kDataColumnWidths[] = {67, 91, 88, 82};

// Bout i of the time-to-peak chart takes colour i modulo 8.
const std::array<QColor, 8> kBoutColours = {
    QColor(0, 118, 236), QColor(117, 186, 255), QColor(150, 235, 146), QColor(41, 191, 34),
    QColor(255, 87, 6),  QColor(255, 0, 0),     QColor(128, 0, 0),     QColor(0, 0, 0),
};

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The selected row of the results grid is bold; the marks stay visible
// instead of the selection colour.
class BoldSelectedRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base fills the option first. The font then turns bold for a selected row, and the
    // selected and focus flags are cleared, so the style paints the model's background colour and
    // no focus frame.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font.setBold(option->state.testFlag(QStyle::State_Selected));
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    }
};

// Adds a graph, owned by the chart, with the given object name, legend title and pen.
QCPGraph* AddSeries(QCustomPlot& chart, const char* name, const QString& title, const QPen& pen)
{
    QCPGraph* graph = chart.addGraph();
    graph->setObjectName(name);
    graph->setName(title);
    graph->setPen(pen);
    return graph;
}

// Axis from `low - 15 %` to `high + 15 %` of the span.
void SetPaddedRange(QCPAxis& axis, double low, double high)
{
    // For example, low 2 and high 12 give a pad of 1.5 and a range of -0.5 to 13.5. Equal ends
    // give a zero-width range at that value.
    const double pad = 0.15 * (high - low);
    axis.setRange(low - pad, high + pad);
}

} // namespace

// Uses the program-wide data manager.
TBoutAnalysisForm::TBoutAnalysisForm(const CQelTest& test, bool metric)
    : TBoutAnalysisForm(test, metric, CQelBDataManager::Instance())
{
}

// The analysis runs on the window's own copy of the test, never on the data manager's records;
// results_ is sized by the copy's bout count.
TBoutAnalysisForm::TBoutAnalysisForm(const CQelTest& test, bool metric,
                                     CQelBDataManager& dataManager)
    : ui_(std::make_unique<Ui::TBoutAnalysisForm>()), copy_(KeepCopy(test)),
      dataManager_(dataManager), analysis_(std::make_unique<Analysis>(&copy_.Test())),
      metric_(metric), separators_(LocaleNumberSeparators()),
      results_(copy_.Test().GetBouts().size(), separators_)
{
    // setupUi comes first: SetUpCharts and SetUpGrids work on the widgets it creates, and FillAll
    // needs the series and models they make.
    ui_->setupUi(this);
    SetUpCharts();
    SetUpGrids();
    // A long name is told by its first letters, and read whole when pointed at.
    for (QLineEdit* name : {ui_->FirstNameEdit, ui_->LastNameEdit, ui_->GroupNameEdit, ui_->ProtocolEdit,
                            ui_->SupervisorEdit})
        ShowFromStart(*name);

    // FillAll runs its steps in order, so an Exception in FillSummary, for example, leaves
    // FillResults undone and the results grid empty.
    try {
        FillAll();
    } catch (const Exception&) {
        // The window opens with what was filled.
    }
    // The first row is selected as the grid opens; the data grid's caption
    // names a bout only once the user selects one.
    QTableView& grid = *ui_->ResultStringGrid;
    // The current index is set before currentRowChanged is connected, so this first selection does
    // not pass through ResultStringGridSelectCell and leaves chosenRow_ and the caption as
    // initialised.
    if (resultsModel_->rowCount() > 0)
        grid.selectionModel()->setCurrentIndex(resultsModel_->index(0, 0),
                                               QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
    connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ResultStringGridSelectCell(current.row()); });
    // A press on the row that is already current chooses it as well; a press
    // on another row has chosen it through the change of the current row.
    connect(&grid, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        // A press on a new row has already set chosenRow_ through the current-row change, so
        // comparing with it keeps one press from filling the data grid twice.
        if (index.row() != chosenRow_)
            ResultStringGridSelectCell(index.row());
    });

    // The data grid's step suits the bouts' length; a test without bouts
    // selects none.
    const CQelTest::BoutList& bouts = copy_.Test().GetBouts();
    // Only the first bout's duration is read; a test without bouts counts as 0.
    const int duration = bouts.empty() ? 0 : bouts.front().GetDuration();
    // Without an item the grid stays empty until a results row is chosen.
    if (duration >= 5) {
        (duration >= 10 ? ui_->FiveSecondsItem : ui_->OneSecondItem)->setChecked(true);
        // Bouts of 10 seconds or more check the five-second item, 5 to 9 seconds the one-second
        // item, and shorter bouts neither. setChecked does not emit idClicked, so this call fills
        // the grid.
        ResultsRadioGroupClick();
    }

    // A one-bout test hides the legend group box; showEvent also hides the summary page for it.
    if (bouts.size() == 1)
        ui_->LegendGroupBox->hide();
    // Under 10 seconds of test, the time axes would otherwise show fractional ticks when zoomed
    // in.
    if (copy_.Test().GetTestDuration() < 10) {
        for (ResultChart* chart : {ui_->FullPowerChart, ui_->FullRpmChart, ui_->TimePPChart})
            UseWholeNumberTicks(*chart->xAxis);
    }
    // The summary page opens first; for a one-bout test, showEvent moves on to the next page.
    ui_->AnalysisPageControl->setCurrentWidget(ui_->SummaryTabSheet);
}

TBoutAnalysisForm::~TBoutAnalysisForm() = default;

void TBoutAnalysisForm::SetUpCharts()
{
    // Summary: four point series and the black lines through them.
    ResultChart& summary = *ui_->SummaryChart;
    // The y range starts very wide; FillSummary replaces both ranges from the data once any bout
    // is done.
    summary.setMinimumHeight(390);
    summary.xAxis->setRange(0, 25);
    summary.xAxis->setLabel("brake weight [kg]");
    summary.yAxis->setRange(-99999, 99999);
    summary.yAxis->setLabel(metric_ ? "muscle power output [W/kg]" : "muscle power output [W/lb]");
    struct Points {
        const char* name;
        const char* title;
        QCPScatterStyle::ScatterShape shape;
        QColor brush;
        QColor colour;
        int width;
    };
    const Points points[] = {
        {"PPSeries", "PP", QCPScatterStyle::ssStar, Qt::blue, kRed, 1},
        {"APSeries", "AP", QCPScatterStyle::ssSquare, kRed, Qt::black, 1},
        {"MPSeries", "MP", QCPScatterStyle::ssTriangle, kGreen, kGrey, 1},
        {"PDSeries", "PD", QCPScatterStyle::ssCross, Qt::black, QColor(255, 0, 255), 2},
    };
    // Lines are added before points, so the points are drawn over the black lines. summarySeries_
    // holds the point series at 0..3 and the matching lines at 4..7, in PP, AP, MP, PD order.
    const char* lineNames[] = {"PPLineSeries", "APLineSeries", "MPLineSeries", "PDLineSeries"};
    for (std::size_t i = 0; i < 4; ++i) {
        QCPGraph* line = AddSeries(summary, lineNames[i], {}, QPen(Qt::black));
        // The lines stay out of the legend, which then lists only the four point series.
        line->removeFromLegend();
        summarySeries_[4 + i] = line;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const Points& p = points[i];
        QCPGraph* series = AddSeries(summary, p.name, p.title, QPen(p.colour, p.width));
        series->setLineStyle(QCPGraph::lsNone);
        series->setScatterStyle(QCPScatterStyle(p.shape, QPen(p.colour, p.width), p.brush, 6));
        summarySeries_[i] = series;
    }
    summary.PutLegendBelow();

    // Power and pedal rate of the bouts end to end.
    const QString perWeight = metric_ ? "Power [W/kg]" : "Power [W/lb]";
    ResultChart& power = *ui_->FullPowerChart;
    power.xAxis->setLabel("Time [s]");
    power.yAxis->setRange(-1000, 1000);
    power.yAxis->setLabel(perWeight);
    // curves_ is indexed by the Curve enum, so the index, not the order of adding, ties each
    // series to its data in DrawTestGraphs.
    curves_[PowerCurve] = AddSeries(power, "PowerSeries", "Power", QPen(kGrey));
    curves_[PowerCurve]->removeFromLegend();
    curves_[PowerAvgCurve] = AddSeries(power, "PowerAvgSeries", "Power (centered)", QPen(kRed, 2));
    curves_[PowerFlywheelCurve] =
        AddSeries(power, "PowerFlywheelAvgSeries", "Power (flywheel)", QPen(kBlue));
    curves_[PowerCrankCurve] = AddSeries(power, "PowerCrankAvgSeries", "Power (crank)", QPen(kGreen));
    power.PutLegendBelow();

    ResultChart& rpm = *ui_->FullRpmChart;
    rpm.xAxis->setRange(-1000, 1000);
    rpm.xAxis->setLabel("Time [s]");
    rpm.yAxis->setRange(-1000, 1000);
    rpm.yAxis->setLabel("Rpm");
    curves_[RpmRawCurve] = AddSeries(rpm, "RpmRawSeries", "RPM (raw)", QPen(kGrey));
    curves_[RpmCurve] = AddSeries(rpm, "RpmSeries", "Rpm", QPen(kRed, 2));
    curves_[RpmFlywheelCurve] = AddSeries(rpm, "RpmFlywheelSeries", "RPM (flywheel)", QPen(kBlue));
    curves_[RpmCrankCurve] = AddSeries(rpm, "RpmCrankAvgSeries", "RPM (crank)", QPen(kGreen));

    ResultChart& timeToPeak = *ui_->TimePPChart;
    timeToPeak.xAxis->setLabel("Time from Peak Power [s]");
    timeToPeak.yAxis->setRange(-1000, 1000);
    timeToPeak.yAxis->setLabel(perWeight);
    timeToPeak.PutLegendBelow();

    // The heart-rate page is hidden and disabled for every test.
    const int heartRate = ui_->TestGraphsInnerPageControl->indexOf(ui_->HeartRateTabSheet);
    HidePage(*ui_->TestGraphsInnerPageControl, heartRate);

    // activated fires only on a user choice, not on setCurrentIndex, so FillSummary's reset to All
    // does not redraw the graphs.
    connect(ui_->GraphComboBox, &QComboBox::activated, this, &TBoutAnalysisForm::GraphComboBoxChange);
    // clicked, unlike toggled, is not emitted by setChecked.
    connect(ui_->GraphCheckBox, &QCheckBox::clicked, this, &TBoutAnalysisForm::GraphCheckBoxClick);
    connect(ui_->ShowFlywheelCheckBox, &QCheckBox::clicked, this,
            &TBoutAnalysisForm::ShowFlywheelCheckBoxClick);
    connect(ui_->ShowCrankCheckBox, &QCheckBox::clicked, this,
            &TBoutAnalysisForm::ShowCrankCheckBoxClick);
    connect(ui_->TestGraphsInnerPageControl, &QTabWidget::currentChanged, this,
            &TBoutAnalysisForm::TestGraphsInnerPageControlChange);
}

void TBoutAnalysisForm::SetUpGrids()
{
    resultsModel_ = new TextGridModel(this);
    // One word a line, so the long headers fit over the narrow columns.
    QStringList header;
    for (int column = 0; column < BoutResultsTable::kColumns; ++column)
        header << QString(BoutResultsTable::Header(column)).replace(' ', '\n');
    resultsModel_->SetHeader(header);
    resultsModel_->SetColumnColours(std::vector<QColor>(BoutResultsTable::kColumns, Qt::black));
    // Each cell's background follows the mark the results table holds for it, white when unmarked;
    // RefreshBackgrounds reapplies the marks after TrackMinMax.
    resultsModel_->SetBackground([this](int row, int column) {
        switch (results_.MarkOf(static_cast<std::size_t>(row), column)) {
        case BoutResultsTable::Mark::Highest:
            return kHighest;
        case BoutResultsTable::Mark::Lowest:
            return kLowest;
        case BoutResultsTable::Mark::None:
            break;
        }
        return QColor(Qt::white);
    });
    QTableView& grid = *ui_->ResultStringGrid;
    grid.setModel(resultsModel_);
    grid.setItemDelegate(new BoldSelectedRowDelegate(&grid));
    grid.verticalHeader()->hide();
    // Nineteen columns share the window's width: the grid takes the small
    // font the form was designed with.
    QFont small = grid.font();
    small.setPointSize(8);
    grid.setFont(small);
    grid.horizontalHeader()->setFont(small);
    grid.horizontalHeader()->setDefaultSectionSize(50);
    grid.verticalHeader()->setDefaultSectionSize(grid.fontMetrics().height() + 6);
    // Comes after the font change, because the rule applies at once and measures cells in the
    // grid's current font, made bold.
    FitColumnsToWholeHeaderWords(grid);

    for (auto [panel, colour] : {std::pair{ui_->Panel1, kHighest}, {ui_->Panel2, kLowest}}) {
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, colour);
        panel->setPalette(palette);
    }

    dataModel_ = new TextGridModel(this);
    dataModel_->SetColumnColours({Qt::black, Qt::blue, Qt::blue, Qt::black});
    QTableView& data = *ui_->DataPer5SecStringGrid;
    data.setModel(dataModel_);
    data.verticalHeader()->hide();
    // Fixed 16-pixel rows keep the header length that WidenFirstColumnWhileAllRowsFit compares
    // with the viewport height predictable.
    data.verticalHeader()->setDefaultSectionSize(16);
    data.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    WidenFirstColumnWhileAllRowsFit(data, kDataColumnWidths[0]);

    radioItems_ = new QButtonGroup(this);
    // The ids are what ResultsRadioGroupClick switches on: 0 for five-second rows, 1 for
    // per-second rows, and any other id, including none checked, for per-revolution rows.
    radioItems_->addButton(ui_->FiveSecondsItem, 0);
    radioItems_->addButton(ui_->OneSecondItem, 1);
    connect(radioItems_, &QButtonGroup::idClicked, this, &TBoutAnalysisForm::ResultsRadioGroupClick);
}

const CQelPerson& TBoutAnalysisForm::Person() const
{
    const CQelPerson* person = copy_.Test().GetPerson();
    // A test without a person falls back to noPerson_, so the fill steps need no null checks.
    return person != nullptr ? *person : noPerson_;
}

std::size_t TBoutAnalysisForm::BoutCount() const
{
    return copy_.Test().GetBouts().size();
}

bool TBoutAnalysisForm::LoadSettings(std::optional<CQelTestSettings>& settings) const
{
    // Answers false only when the manager reports a failed read. settings is filled only on a
    // successful read, and a manager without a database answers true with no settings.
    settings.reset();
    // A manager that was never bound to a file has no settings to read.
    if (dataManager_.GetDatabase() == nullptr)
        return true;
    CQelTestSettings stored(&const_cast<CQelPerson&>(Person()));
    const CQelBDataManager::SettingsRead read = dataManager_.LoadTestSettings(stored);
    if (read == CQelBDataManager::SettingsRead::Read)
        settings = stored;
    return read != CQelBDataManager::SettingsRead::Failed;
}

QString TBoutAnalysisForm::Number(double value, FloatFormat format, int precision, int digits) const
{
    // Uses the locale separators captured when the window opened.
    return Q(FloatToText(value, format, precision, digits, separators_));
}

void TBoutAnalysisForm::FillAll()
{
    // Only the centred power and the red pedal-rate curve start visible. The flywheel and crank
    // curves wait for their check boxes, and no check box here turns on the raw curves.
    for (Curve hidden : {PowerCurve, PowerFlywheelCurve, PowerCrankCurve, RpmRawCurve,
                         RpmFlywheelCurve, RpmCrankCurve})
        curves_[hidden]->setVisible(false);
    curves_[PowerAvgCurve]->setVisible(true);
    curves_[RpmCurve]->setVisible(true);

    // Weights are taken before the fill steps, which show both weights and divide power by
    // inTestWeight_.
    const ShownWeights weights = ShownWeights::Of(Person(), copy_.Test(), metric_);
    personWeight_ = weights.person;
    inTestWeight_ = weights.inTest;

    FillCaptions();
    FillPersonInfo();
    FillTestInfo();
    FillSummary();
    FillResults();
}

void TBoutAnalysisForm::FillCaptions()
{
    subjectName_ = Q(Person().GetFirstName() + " " + Person().GetLastName());
    // FillTestInfo later appends the test's creation time to this title, so the two calls must run
    // in this order.
    setWindowTitle(Q(StringTable::Text(2000)) + " - " + subjectName_);
    if (!metric_) {
        const QString pounds = Q(StringTable::Text(2001));
        ui_->WeightLabel->setText(Q(StringTable::Text(2004)) + " " + pounds + ":");
        ui_->WeightInTestLabel->setText(Q(StringTable::Text(2003)) + " " + pounds + ":");
    }
    dataModel_->SetHeader({Q(StringTable::Text(2012)), "W", metric_ ? "W/kg" : "W/lb", "Rpm"});
    for (int column = 0; column < 4; ++column)
        ui_->DataPer5SecStringGrid->setColumnWidth(column, kDataColumnWidths[column]);
}

void TBoutAnalysisForm::FillPersonInfo()
{
    const CQelPerson& person = Person();
    ui_->FirstNameEdit->setText(Q(person.GetFirstName()));
    ui_->LastNameEdit->setText(Q(person.GetLastName()));
    ui_->GroupNameEdit->setText(person.GetGroup() != nullptr ? Q(person.GetGroup()->GetName()) : "");
    ui_->DayEdit->setText(Q(ShownDateTime("d", person.GetDateOfBirth())));
    ui_->MonthEdit->setText(Q(ShownDateTime("m", person.GetDateOfBirth())));
    ui_->YearEdit->setText(Q(ShownDateTime("yyyy", person.GetDateOfBirth())));
    ui_->ProtocolEdit->setText(Q(ResultText::ProtocolName(copy_.Test())));

    // Settings that could not be read are shown as none; the user has been
    // told why.
    std::optional<CQelTestSettings> settings;
    LoadSettings(settings);
    if (settings) {
        ui_->SaddlePositionEdit->setText(QString::number(settings->GetSeatHeight()));
        // Any non-zero start-foot value reads as Right.
        ui_->StartFootEdit->setText(settings->GetStartFoot() != 0 ? "Right" : "Left");
    } else {
        for (QWidget* field : std::initializer_list<QWidget*>{
                 ui_->Label24, ui_->SaddlePositionEdit, ui_->Label25, ui_->StartFootEdit})
            field->hide();
    }
    (person.GetSex() == "M" ? ui_->MaleItem : ui_->FemaleItem)->setChecked(true);
    ui_->WeightEdit->setText(Number(personWeight_, ffNumber, 4, 1));
    ui_->HeightEdit->setText(Q(ResultText::Height(person.GetHeight(), metric_, separators_)));
}

void TBoutAnalysisForm::FillTestInfo()
{
    const CQelTest& test = copy_.Test();
    const QString created = Q(ShownDateTime(DateTimeText, test.GetCreated()));
    setWindowTitle(windowTitle() + " " + created);
    ui_->TestDateTimeEdit->setText(created);
    ui_->WeightInTestEdit->setText(Number(inTestWeight_, ffNumber, 6, 1));
    ui_->SupervisorEdit->setText(Q(test.GetSupervisor()));
    ui_->AdditionalInfoMemo->setPlainText(Q(test.GetAdditionalInfo()));
    const CQelTest::BoutList& bouts = test.GetBouts();
    ui_->DurationEdit->setText(QString::number(bouts.empty() ? 0 : bouts.front().GetDuration()));
    const std::int32_t sampling = test.GetSamplingMagnets();
    // Magnet counts 2692 and 1 both show as Default; any other count shows the sampling variable
    // with four digits.
    ui_->SamplingEdit->setText(sampling == 2692 || sampling == 1
                                   ? QString("Default")
                                   : Number(test.GetSamplingVariable(), ffNumber, 4, 4));
}

void TBoutAnalysisForm::FillSummary()
{
    ui_->WdecEdit->setText(Number(analysis_->GetWorkDecrement(), ffFixed, 4, 1));
    ui_->PPdecEdit->setText(Number(analysis_->GetPeakPowerDecrement(), ffFixed, 4, 1));
    ui_->FIwEdit->setText(Number(analysis_->GetWorkFatigueIndex(), ffFixed, 4, 1));
    ui_->FIppEdit->setText(Number(analysis_->GetPeakPowerFatigueIndex(), ffFixed, 4, 1));

    // Bout numbers when a bout repeats its predecessor's brake weight or the
    // first is 0, else the brake weights.
    const CQelTest::BoutList& bouts = copy_.Test().GetBouts();
    // Brake weights 3, 5, 5 give bout numbers because the third repeats the second. Weights 0, 4,
    // 6 give numbers because the first equals the starting previous of 0. Weights 3, 5, 3 keep the
    // weights, because only neighbours are compared.
    bool boutNumbers = false;
    double previous = 0.0;
    for (const CQelBout& bout : bouts) {
        if (bout.GetBrakeWeight() == previous) {
            boutNumbers = true;
            break;
        }
        previous = bout.GetBrakeWeight();
    }

    ui_->GraphComboBox->clear();
    // Combo index 0 is All and index i is bout i; DrawTestGraphs subtracts one to get the bout's
    // index.
    ui_->GraphComboBox->addItem("All");
    for (std::size_t i = 0; i < bouts.size(); ++i)
        ui_->GraphComboBox->addItem(QString::number(i + 1));

    std::array<CurvePoints, 4> points;
    std::vector<double> xs;
    std::vector<double> ys;
    for (std::size_t i = 0; i < bouts.size(); ++i) {
        const BoutAnalysis& bout = analysis_->GetBoutAnalysis(i);
        if (!bout.IsDone())
            continue; // a failed bout has no values to show
        const double x = boutNumbers ? static_cast<double>(i + 1) : bouts[i].GetBrakeWeight();
        // Values are per in-test weight, the same divisor the test graphs use.
        const BoutResultRow results = BoutResultRow::Of(bout, inTestWeight_);
        const double values[] = {results[BoutResultRow::PeakPowerPerWeight],
                                 results[BoutResultRow::AveragePowerPerWeight],
                                 results[BoutResultRow::MinimumPowerPerWeight],
                                 results[BoutResultRow::PowerDropPerWeight]};
        xs.push_back(x);
        // All four values go into ys, so the y range covers every series.
        for (std::size_t k = 0; k < 4; ++k) {
            points[k].x.push_back(x);
            points[k].y.push_back(values[k]);
            ys.push_back(values[k]);
        }
    }
    if (boutNumbers) {
        ui_->SummaryChart->xAxis->setLabel("Bout number");
        UseWholeNumberTicks(*ui_->SummaryChart->xAxis);
    }
    for (std::size_t k = 0; k < 4; ++k) {
        summarySeries_[k]->setData(points[k].x, points[k].y);
        // Each line gets the same points as its point series. setData sorts them by key, so the
        // black line joins them in x order.
        summarySeries_[4 + k]->setData(points[k].x, points[k].y);
    }
    ui_->GraphComboBox->setCurrentIndex(0);

    // With no finished bout, the ranges set in SetUpCharts remain and become the home ranges.
    if (!xs.empty()) {
        const auto [xmin, xmax] = std::minmax_element(xs.begin(), xs.end());
        const auto [ymin, ymax] = std::minmax_element(ys.begin(), ys.end());
        SetPaddedRange(*ui_->SummaryChart->xAxis, *xmin, *xmax);
        SetPaddedRange(*ui_->SummaryChart->yAxis, *ymin, *ymax);
    }
    // Home ranges are stored after the padding, so a double click or a reverse drag returns to the
    // padded view.
    ui_->SummaryChart->SetHomeRanges();
    ui_->SummaryChart->replot();
}

void TBoutAnalysisForm::FillResults()
{
    // The results are per kilogram in both unit systems.
    const double kg = copy_.Test().GetPersonWeight() * 0.001;
    for (std::size_t i = 0; i < BoutCount(); ++i)
        results_.FillBout(i, analysis_->GetBoutAnalysis(i), kg);
    ShowResults();
}

void TBoutAnalysisForm::ShowResults()
{
    std::vector<QStringList> rows;
    for (std::size_t i = 0; i < results_.Rows(); ++i) {
        QStringList cells;
        for (const std::string& cell : results_.GetRow(i))
            cells << Q(cell);
        rows.push_back(cells);
    }
    // Rows are rebuilt from results_ on each call, so the maximum speeds that DrawTestGraphs fills
    // appear once it calls this again.
    resultsModel_->SetRows(std::move(rows));
}

void TBoutAnalysisForm::TrackMinMax(int index, double value)
{
    results_.TrackMinMax(index, value);
    // Backgrounds are refreshed because a new extreme can move the highest or lowest mark to
    // another cell.
    resultsModel_->RefreshBackgrounds();
}

int TBoutAnalysisForm::SelectedResultRow() const
{
    const QModelIndex current = ui_->ResultStringGrid->currentIndex();
    // With no current row the first row is used; ResultsRadioGroupClick then checks the row
    // against the bout count.
    return current.isValid() ? current.row() : 0;
}

void TBoutAnalysisForm::showEvent(QShowEvent* event)
{
    ResultWindow::showEvent(event);
    // Only the first show hides the summary page and draws the graphs; later show events skip
    // both.
    if (shown_)
        return;
    shown_ = true;
    if (BoutCount() == 1) {
        QTabWidget& pages = *ui_->AnalysisPageControl;
        // With 3 pages and the summary current at index 0, page 1 becomes current before the
        // summary tab is hidden. The min keeps the index on the last page.
        pages.setCurrentIndex(std::min(pages.currentIndex() + 1, pages.count() - 1));
        HidePage(pages, pages.indexOf(ui_->SummaryTabSheet));
    }
    // Through RunCommand, an Exception from drawing is shown to the user instead of leaving
    // showEvent.
    RunCommand([this] { DrawTestGraphs(); });
}

// ---- Test Graphs page ----

void TBoutAnalysisForm::DrawTestGraphs()
{
    Curves curves;
    // currentIndex is -1 for an empty combo, which draws nothing and leaves every curve empty.
    const int item = ui_->GraphComboBox->currentIndex();
    if (item > 0) {
        const auto bout = static_cast<std::size_t>(item - 1);
        AddBoutGraphs(bout, curves);
        AddTimeToPeakSeries(bout);
    } else if (item == 0) {
        for (std::size_t i = 0; i < BoutCount(); ++i) {
            AddBoutGraphs(i, curves);
            AddTimeToPeakSeries(i);
        }
    }
    for (std::size_t k = 0; k < kCurves; ++k)
        curves_[k]->setData(curves[k].x, curves[k].y, true);
    // Runs after AddBoutGraphs, so the maximum speeds it filled reach the results grid.
    ShowResults();

    ResultChart& power = *ui_->FullPowerChart;
    ResultChart& rpm = *ui_->FullRpmChart;
    ResultChart& timeToPeak = *ui_->TimePPChart;
    // An empty red pedal-rate curve means no bout was drawn; the axes then keep their ranges.
    if (!curves[RpmCurve].y.isEmpty()) {
        power.rescaleAxes();
        // Only the rpm chart's x axis is rescaled; its y range is set below.
        rpm.xAxis->rescale();
        timeToPeak.rescaleAxes();
        // The pedal-rate axis runs 10 rpm beyond the whole numbers of the
        // red curve's extremes; without a curve it stays as it is.
        const auto [low, high] = std::minmax_element(curves[RpmCurve].y.begin(), curves[RpmCurve].y.end());
        const double lo = std::trunc(*low);
        const double hi = std::trunc(*high);
        // Extremes of 87.6 and 143.9 truncate to 87 and 143, giving a range of 77 to 153.
        rpm.yAxis->setRange(std::min(lo, hi) - 10, std::max(lo, hi) + 10);
    }
    for (ResultChart* chart : {&power, &rpm, &timeToPeak}) {
        // Home ranges are stored after every redraw, so a reset returns to the view of the current
        // selection.
        chart->SetHomeRanges();
        chart->replot();
    }
}

void TBoutAnalysisForm::AddBoutGraphs(std::size_t bout, Curves& curves)
{
    const BoutAnalysis& analysis = analysis_->GetBoutAnalysis(bout);
    if (!analysis.IsDone())
        return; // the next bout goes on where the last drawn one ended
    // Each bout starts where the previous one's red pedal-rate curve ends.
    const double offset = curves[RpmCurve].x.isEmpty() ? 0.0 : curves[RpmCurve].x.back();
    Curves own;
    const auto add = [&](const std::vector<SeriesPoint>& points, Curve powerCurve, Curve rpmCurve) {
        for (const SeriesPoint& point : points) {
            const double x = point.Time + offset;
            if (x < offset)
                continue;
            own[powerCurve].x.push_back(x);
            // Power is divided by inTestWeight_, the same weight the summary uses.
            own[powerCurve].y.push_back(point.Power / inTestWeight_);
            own[rpmCurve].x.push_back(x);
            own[rpmCurve].y.push_back(point.Rpm);
        }
    };
    // The four series fill own first, so a failure in a later series leaves no partial bout in
    // curves.
    try {
        add(analysis.GetMovingAverageSeries(), PowerCurve, RpmRawCurve);
        add(analysis.GetSecondAverageSeries(), PowerAvgCurve, RpmCurve);
        add(analysis.GetFlywheelSeries(), PowerFlywheelCurve, RpmFlywheelCurve);
        add(analysis.GetCrankSeries(), PowerCrankCurve, RpmCrankCurve);
    } catch (const Exception&) {
        return; // none of this bout's curves, so the offsets stay continuous
    }
    for (std::size_t k = 0; k < kCurves; ++k) {
        // QVector's += appends, keeping the bouts in order.
        curves[k].x += own[k].x;
        curves[k].y += own[k].y;
    }
    // Only a bout that was drawn gets its maximum speed in the results table.
    results_.FillMaxSpeed(bout, analysis);
}

void TBoutAnalysisForm::AddTimeToPeakSeries(std::size_t bout)
{
    const BoutAnalysis& analysis = analysis_->GetBoutAnalysis(bout);
    if (!analysis.IsDone())
        return;
    CurvePoints points;
    try {
        // Times are shifted so the moment of peak power sits at 0; earlier points get negative x.
        const double peak = analysis.GetTimeAtPeakPower();
        for (const SeriesPoint& point : analysis.GetSecondAverageSeries()) {
            points.x.push_back(point.Time - peak);
            points.y.push_back(point.Power / inTestWeight_);
        }
    } catch (const Exception&) {
        return;
    }
    // The series is added only after every point was read, so a failed bout adds no empty legend
    // entry. Colours repeat every eight bouts, so bout 9 takes bout 1's colour.
    QCPGraph* series = AddSeries(*ui_->TimePPChart, "", QString::number(bout + 1) + ". Bout",
                                 QPen(kBoutColours[bout % kBoutColours.size()]));
    series->setData(points.x, points.y, true);
}

void TBoutAnalysisForm::GraphComboBoxChange()
{
    // The removed series are deleted at once.
    ui_->TimePPChart->clearGraphs();
    // DrawTestGraphs adds new time-to-peak series on every call, so the clear above keeps earlier
    // selections from piling up.
    RunCommand([this] { DrawTestGraphs(); });
}

void TBoutAnalysisForm::ShowCurves(int powerCurve, int rpmCurve, bool shown)
{
    // A power curve and its pedal-rate partner are toggled together, and then both charts repaint.
    curves_[static_cast<std::size_t>(powerCurve)]->setVisible(shown);
    curves_[static_cast<std::size_t>(rpmCurve)]->setVisible(shown);
    ui_->FullPowerChart->replot();
    ui_->FullRpmChart->replot();
}

void TBoutAnalysisForm::GraphCheckBoxClick()
{
    ShowCurves(PowerAvgCurve, RpmCurve, ui_->GraphCheckBox->isChecked());
}

void TBoutAnalysisForm::ShowFlywheelCheckBoxClick()
{
    ShowCurves(PowerFlywheelCurve, RpmFlywheelCurve, ui_->ShowFlywheelCheckBox->isChecked());
}

void TBoutAnalysisForm::ShowCrankCheckBoxClick()
{
    ShowCurves(PowerCrankCurve, RpmCrankCurve, ui_->ShowCrankCheckBox->isChecked());
}

void TBoutAnalysisForm::TestGraphsInnerPageControlChange(int index)
{
    QTabWidget& pages = *ui_->TestGraphsInnerPageControl;
    // The check boxes show only on the power and rpm pages, the only charts whose curves they
    // switch.
    const bool curvesPage = index == pages.indexOf(ui_->PowerTabSheet) ||
                            index == pages.indexOf(ui_->RpmTabSheet);
    ui_->GraphCheckBox->setVisible(curvesPage);
    ui_->ShowFlywheelCheckBox->setVisible(curvesPage);
    ui_->ShowCrankCheckBox->setVisible(curvesPage);
}

// ---- The data grid ----

void TBoutAnalysisForm::ResultsRadioGroupClick()
{
    const int row = SelectedResultRow();
    // A row past the last bout, or a test without bouts, leaves the data grid as it is.
    if (row < 0 || static_cast<std::size_t>(row) >= BoutCount())
        return;
    const auto bout = static_cast<std::size_t>(row);
    // checkedId is -1 when no button is checked, which falls to the default case.
    switch (radioItems_->checkedId()) {
    case 0:
        ShowFiveSecondData(bout);
        break;
    case 1:
        ShowSecondData(bout);
        break;
    default:
        ShowRevolutionData(bout);
        break;
    }
}

void TBoutAnalysisForm::ResultStringGridSelectCell(int row)
{
    if (row < 0)
        return;
    chosenRow_ = row;
    // The caption names the row even when it lies past the last bout and the grid stays unchanged.
    if (static_cast<std::size_t>(row) < BoutCount())
        ResultsRadioGroupClick();
    ui_->ResultsGroupBox->setTitle("Test Data for " + QString::number(row + 1) + ". Bout");
}

// Fills the data grid through the given function, which appends rows; dataGridReady_ is false
// while it runs.
template <class Fill>
void TBoutAnalysisForm::FillDataGrid(Fill fill)
{
    // The flag is set again on every way out.
    struct Ready {
        bool& flag;
        explicit Ready(bool& f) : flag(f) { flag = false; }
        // The destructor restores the flag even when fill or SetRows throws something other than
        // Exception.
        ~Ready() { flag = true; }
    } ready(dataGridReady_);

    std::vector<QStringList> rows;
    try {
        fill(rows);
    } catch (const Exception&) {
        // The rows made so far are shown.
    }
    dataModel_->SetRows(std::move(rows));
}

void TBoutAnalysisForm::ShowFiveSecondData(std::size_t bout)
{
    FillDataGrid([this, bout](std::vector<QStringList>& rows) {
        for (const auto& [second, means] : analysis_->GetBoutAnalysis(bout).GetPerFiveSecondTable()) {
            const auto [rpm, power] = means;
            // The entry for second 10 is labelled 5...10.
            const QString time = QString::number(second - 5) + "..." + QString::number(second);
            // A mean power of zero or less shows as dashes, while the pedal rate still shows.
            if (power > 0)
                rows.push_back({time, Number(power, ffNumber, 6, 2),
                                Number(power / inTestWeight_, ffNumber, 6, 2),
                                Number(rpm, ffNumber, 5, 0)});
            else
                rows.push_back({time, "-", "-", Number(rpm, ffNumber, 5, 0)});
        }
    });
}

void TBoutAnalysisForm::ShowSecondData(std::size_t bout)
{
    FillDataGrid([this, bout](std::vector<QStringList>& rows) {
        for (const auto& [second, means] : analysis_->GetBoutAnalysis(bout).GetPerSecondTable()) {
            const auto [rpm, power] = means;
            rows.push_back({QString::number(second), Number(power, ffNumber, 6, 2),
                            Number(power / inTestWeight_, ffNumber, 6, 2),
                            Number(rpm, ffNumber, 5, 0)});
        }
    });
}

void TBoutAnalysisForm::ShowRevolutionData(std::size_t bout)
{
    FillDataGrid([this, bout](std::vector<QStringList>& rows) {
        // Per-revolution rows come from the flywheel series, one row per point, with the point's
        // time.
        for (const SeriesPoint& point : analysis_->GetBoutAnalysis(bout).GetFlywheelSeries()) {
            rows.push_back({Number(point.Time, ffNumber, 6, 2), Number(point.Power, ffNumber, 6, 2),
                            Number(point.Power / inTestWeight_, ffNumber, 6, 2),
                            Number(point.Rpm, ffNumber, 5, 0)});
        }
    });
}

// ---- Commands ----

void TBoutAnalysisForm::Print()
{
    PrintBoutReport(*this);
}

void TBoutAnalysisForm::Export()
{
    // Read when the export runs: another copy may have changed them since
    // the window opened. Settings that could not be read are not "none".
    std::optional<CQelTestSettings> settings;
    // A failed read stops the export before the clipboard is cleared.
    if (!LoadSettings(settings))
        return;
    Clipboard& clipboard = ExportClipboard();
    // The names come from the edit fields rather than from the person record.
    const BoutAnalysisTexts texts({copy_.Test(), *analysis_, metric_, results_,
                                   ui_->FirstNameEdit->text().toStdString(), ui_->LastNameEdit->text().toStdString(),
                                   settings, GetFlywheelInertia(), separators_});
    // The clipboard is cleared before the exporter writes to it.
    clipboard.Clear();
    BoutDataExporter exporter(*analysis_, copy_.Test(), metric_, dataManager_, separators_);
    exporter.SetCompactText(texts.Compact());
    exporter.SetExtendedText(texts.Extended());
    DataExporter::Export(exporter, clipboard, ExportDialogsToUse(), texts.Title(), true, true);
}
