#include "TWingateTestForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMessageBox>
#include <QUrl>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>

#include "FloatText.h"
#include "MainWindowHost.h"
#include "ProgramFolder.h"
#include "ResultText.h"
#include "SamplingVariable.h"
#include "StringTable.h"
#include "TBoutAnalysisForm.h"
#include "TNewTestInfoForm.h"
#include "TestWindowEvent.h"
#include "UnitConversions.h"
#include "UserNotification.h"
#include "ui_TWingateTestForm.h"

namespace {

// The data timer of a magnet count that the sampling variable cannot give.
constexpr std::int32_t kFallbackIntervalMs = 200;
constexpr std::int32_t kManualStartShown = -1;
constexpr std::int32_t kBasketDownStart = 3;
constexpr const char* kIncompleteTestSaved = "The incomplete test has been saved.";
constexpr const char* kTestNotSaved = "The test has not been saved.";
constexpr const char* kRunning = "Running";
constexpr const char* kWaiting = "Waiting...";

QString Text(int id)
{
    return QString::fromStdString(StringTable::Text(id));
}

std::int16_t ClampToRpm(std::int64_t rate)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(rate, 0, 32767));
}

} // namespace

TWingateTestForm::TWingateTestForm(QWidget* owner, CQelPerson& person, std::int32_t startType, bool metric,
                                   const CQelProtocol& protocol, const CQelTestSettings& testSettings,
                                   CQelBDataManager& dataManager, const Settings& settings, Beeper* beeper,
                                   MainWindowHost* host)
    : QDialog(owner, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint),
      ui(new Ui::TWingateTestForm),
      person_(person),
      testSettings_(testSettings),
      dataManager_(dataManager),
      host_(host),
      protocol_(protocol),
      metric_(metric),
      startType_(startType == 0 ? kManualStartShown : startType)
{
    ui->setupUi(this);
    DataUpdatingTimer.setObjectName("DataUpdatingTimer");
    RestTimer.setObjectName("RestTimer");
    RestTimer.setInterval(1000);
    HeartBeatTimer.setObjectName("HeartBeatTimer");
    HeartBeatTimer.setInterval(500);

    QCustomPlot& chart = *ui->TestDataChart;
    chart.xAxis->setLabel("Time [s]");
    chart.yAxis->setLabel("Rpm");
    // Ordinary rates fit from the start: the axis grows only at whole
    // seconds of chart time, which a running bout rarely meets.
    chart.yAxis->setRange(0, 200);
    chart.setInteraction(QCP::iRangeDrag, true);
    chart.axisRect()->setRangeDrag(Qt::Horizontal);
    RpmSeries = chart.addGraph();
    RpmSeries->setObjectName("RpmSeries");
    RpmSeries->setPen(QPen(Qt::green, 2));
    HRSeries = chart.addGraph();
    HRSeries->setObjectName("HRSeries");
    HRSeries->setPen(QPen(Qt::red));
    ui->RestPanel->setParent(&chart);
    ui->RestPanel->hide();
    chart.installEventFilter(this);
    ui->InfoMemo->installEventFilter(this);
    ui->RpmGroupBox->setFocusPolicy(Qt::ClickFocus);
    ui->RpmRawLabel->hide();
    ui->RestLabel->hide();
    ui->RestPedalingLabel->hide();
    ui->ProtocolLabel->setTextFormat(Qt::PlainText);
    // The designed widths, or a header's own where the desktop's font needs more.
    const int boutColumnWidths[] = {35, 60, 70};
    for (int c = 0; c < 3; ++c)
        ui->BoutListView->header()->resizeSection(
            c, std::max(boutColumnWidths[c], ui->BoutListView->header()->sectionSizeHint(c)));

    chart_.emplace(chart, *RpmSeries, *HRSeries, 200, testSettings_.GetTestTime());
    SetOpenTestWindow(this);
    setWindowTitle(Text(1011) + " - " + QString::fromStdString(person_.GetFirstName()) + " " +
                   QString::fromStdString(person_.GetLastName()));
    controller_ = std::make_unique<TestController>(person_, startType, testSettings_, protocol_, dataManager, settings);

    // A sampling variable outside the range of whole magnets (a hand-edited
    // settings.ini) would divide by zero: the rate is then shown as it comes.
    magnets_ = MagnetCount(settings.GetSamplingVariable());
    const std::int32_t interval =
        magnets_ > 0 ? static_cast<std::int32_t>(std::trunc(kCrankToFlywheel / magnets_ * 1000)) : kFallbackIntervalMs;
    DataUpdatingTimer.setInterval(interval);
    chart_->SetStep(interval);

    ShowBrakeWeight(0);
    FillProtocolPanel();
    beepThread_ = std::make_unique<BeepThread>(beeper != nullptr ? *beeper : alsaBeeper_);

    connect(ui->StartBitBtn, &QPushButton::clicked, this, &TWingateTestForm::StartBitBtnClick);
    connect(ui->StopBitBtn, &QPushButton::clicked, this, &TWingateTestForm::StopBitBtnClick);
    connect(ui->AnalysisBitBtn, &QPushButton::clicked, this, &TWingateTestForm::AnalysisBitBtnClick);
    connect(ui->HelpBitBtn, &QPushButton::clicked, this, &TWingateTestForm::HelpBitBtnClick);
    connect(&DataUpdatingTimer, &QTimer::timeout, this, &TWingateTestForm::DataUpdatingTimerTimer);
    connect(&RestTimer, &QTimer::timeout, this, &TWingateTestForm::RestTimerTimer);
    connect(&HeartBeatTimer, &QTimer::timeout, this, &TWingateTestForm::HeartBeatTimerTimer);
}

TWingateTestForm::~TWingateTestForm()
{
    beepThread_.reset();
    controller_.reset();
    SetOpenTestWindow(nullptr);
}

std::int32_t TWingateTestForm::BoutCount() const
{
    return static_cast<std::int32_t>(protocol_.GetBrakeWeights().size());
}

double TWingateTestForm::BoutBrakeWeightKg(std::int32_t bout) const
{
    return ::BoutBrakeWeightKg(protocol_, static_cast<std::size_t>(bout), BodyWeightGrams(testSettings_.GetPersonWeight()));
}

void TWingateTestForm::FillProtocolPanel()
{
    ui->ProtocolLabel->setText(QString::fromStdString(protocol_.GetName()));
    QString startType;
    switch (protocol_.GetStartType()) {
    case 0: startType = "Fully manual"; break;
    case 1: startType = "Manually drop weightbasket / Autostart timer"; break;
    case 2:
        startType = "Fully Automatic - Drop basket at " + QString::number(protocol_.GetRPMForAutoStart()) + " RPM";
        break;
    case kBasketDownStart:
        startType = "Basket initially down";
        ui->RestLabel->show();
        ui->RestPedalingLabel->show();
        break;
    default: break;
    }
    ui->StartTypeLabel->setText(startType);
    ui->LastTestLabel->setText(QString::number(testSettings_.GetSeatHeight()));
    ui->RestPedalingLabel->setText(protocol_.GetRestType() == 1 ? "True" : "False");
    ui->RestTimeLabel->setText(QString::number(protocol_.GetRestTime()));
    ui->BoutDurationLabel->setText(QString::number(protocol_.GetWorkTime()));
    ui->BoutsLabel->setText(QString::number(BoutCount()));
    ui->PersonWeightLabel->setText(
        QString::fromStdString(FloatToText(testSettings_.GetPersonWeight(), ffFixed, 4, 1)));
    ui->StartFootLabel->setText(testSettings_.GetStartFoot() == 1 ? "Right" : "Left");

    ui->BoutListView->clear();
    for (std::int32_t i = 0; i < BoutCount(); ++i) {
        auto* row = new QTreeWidgetItem(ui->BoutListView);
        row->setText(0, QString::number(i + 1));
        row->setText(1, QString::fromStdString(BrakeWeightText(BoutBrakeWeightKg(i), ffNumber, 4, 1)) + " kg");
        row->setText(2, "-");
    }
}

void TWingateTestForm::ShowBrakeWeight(std::int32_t bout)
{
    if (bout < 0 || bout >= BoutCount())
        return;
    if (!metric_)
        ui->BrakeWeightGroupBox->setTitle(Text(1012));
    ui->BrakeWeightLabel->setText(QString::fromStdString(ResultText::BrakeWeight(BoutBrakeWeightKg(bout), metric_)));
}

void TWingateTestForm::SetBoutStatus(std::int32_t bout, const char* status)
{
    if (QTreeWidgetItem* row = ui->BoutListView->topLevelItem(bout))
        row->setText(2, status);
}

QString TWingateTestForm::BoutStatus(std::int32_t bout) const
{
    const QTreeWidgetItem* row = ui->BoutListView->topLevelItem(bout);
    return row != nullptr ? row->text(2) : QString();
}

bool TWingateTestForm::event(QEvent* event)
{
    if (TestWindowEvent* message = TestWindowEvent::Take(event)) {
        OnTestMessage(*message);
        return true;
    }
    return QDialog::event(event);
}

void TWingateTestForm::OnTestMessage(TestWindowEvent& message)
{
    switch (message.Message()) {
    case WM_TEST_STATE: {
        const auto state = static_cast<std::uint8_t>(message.WParam());
        chart_->OnStateChanged(state);
        ShowState(state);
        break;
    }
    case WM_TEST_TIME:
        ui->TimeLabel->setText(QString::fromStdString(SecondsToTimeText(static_cast<std::uint32_t>(message.LParam()))));
        chart_->SetChartTime(static_cast<std::int32_t>(message.LParam() * 1000));
        break;
    case WM_TEST_SAMPLE:
        OnSample(static_cast<std::int32_t>(message.WParam()), static_cast<std::int32_t>(message.LParam()));
        break;
    case WM_TEST_INFO_REQUEST:
        if (message.test != nullptr)
            AskTestInfo(*message.test);
        break;
    case WM_TEST_INFO_TEXT: ShowGuidance({message.text}); break;
    case WM_TEST_LINK_LOST: ConnectionLost(); break;
    case WM_TEST_MESSAGE: {
        QMessageBox box(QMessageBox::Information, kApplicationTitle, QString::fromStdString(message.text),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        break;
    }
    default: break;
    }
}

void TWingateTestForm::ShowGuidance(const std::vector<std::string>& texts)
{
    QString memo;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            memo += "\n \n";
        memo += QString::fromStdString(texts[i]);
    }
    ui->InfoMemo->setPlainText(memo);
    ui->InfoMemo->moveCursor(QTextCursor::Start);
}

void TWingateTestForm::ShowState(std::uint8_t state)
{
    if (state != TestState::Stopped)
        shownState_ = state;
    switch (state) {
    case TestState::Ready:
        ShowGuidance({StringTable::Text(startType_ == kBasketDownStart ? 7094 : 1002)});
        ui->StartBitBtn->setEnabled(true);
        ui->StopBitBtn->setEnabled(false);
        ui->AnalysisBitBtn->setEnabled(false);
        ui->HelpBitBtn->setEnabled(true);
        ui->TimeLabel->setText(QString::fromStdString(SecondsToTimeText(0)));
        ui->RpmLabel->setText("0");
        running_ = false;
        shownRpm_ = 0;
        heartRate_ = 0;
        break;
    case TestState::Armed: {
        const int supervisorText = startType_ == kManualStartShown ? 1006
                                   : startType_ == 1               ? 1005
                                   : startType_ == 2               ? 1010
                                                                   : 7093;
        ShowGuidance({StringTable::Text(1004), StringTable::Text(supervisorText)});
        // Whoever armed it (Start, Restart, the end of a rest), the bout's row
        // says it runs.
        SetBoutStatus(currentBout_, kRunning);
        ui->StartBitBtn->setEnabled(startType_ == kManualStartShown);
        if (startType_ == kManualStartShown)
            ui->StartBitBtn->setText(Text(1015));
        ui->StopBitBtn->setEnabled(true);
        ui->HelpBitBtn->setEnabled(false);
        DataUpdatingTimer.start();
        break;
    }
    case TestState::Running:
        ShowGuidance({StringTable::Text(1007)});
        ui->StartBitBtn->setEnabled(false);
        ui->StopBitBtn->setEnabled(true);
        DataUpdatingTimer.start();
        running_ = true;
        QApplication::beep();
        break;
    case TestState::Finished: ShowFinished(); break;
    case TestState::Stopped: ShowStopped(); break;
    default: break;
    }
}

void TWingateTestForm::ShowStopped()
{
    // A test kept after the stop is over, and is shown so.
    if (Stored()) {
        ShowStored();
        return;
    }
    std::vector<std::string> texts{StringTable::Text(1000)};
    if (linkLost_)
        texts.push_back(kConnectionLostText);
    texts.push_back(StringTable::Text(1008));
    ShowGuidance(texts);
    // Nothing runs until Restart: the stopped bout waits for it.
    if (BoutStatus(currentBout_) == kRunning)
        SetBoutStatus(currentBout_, kWaiting);
    ui->StartBitBtn->setEnabled(true);
    ui->StartBitBtn->setText(Text(1014));
    ui->StopBitBtn->setEnabled(false);
    ui->HelpBitBtn->setEnabled(true);
    DataUpdatingTimer.stop();
    ui->RpmLabel->setText("0");
    running_ = false;
    // Shown a second time when a lost link stopped the bout.
    if (shownState_ != TestState::Stopped)
        QApplication::beep();
    shownState_ = TestState::Stopped;
}

// Every finished state moves the window one bout on, as every bout that ran
// to its end moves the controller on, also one whose data failed; so both
// agree on whether more bouts are to come.
void TWingateTestForm::ShowFinished()
{
    SetBoutStatus(currentBout_, "Completed");
    if (currentBout_ + 1 < BoutCount()) {
        // Kept by a Stop in its last second: its end comes after.
        if (Stored()) {
            ShowStored();
            return;
        }
        ++currentBout_;
        SetBoutStatus(currentBout_, kWaiting);
        ShowBrakeWeight(currentBout_);
        // The link went as the bout ended: the next one waits for Restart.
        if (linkLost_) {
            ShowStopped();
            return;
        }
        ShowGuidance({"Bout finished.", "Please continue to the next one."});
        RestTimer.start();
        restLeft_ = protocol_.GetRestTime();
        ui->DurationLabel->setText(QString::fromStdString(SecondsToTimeText(static_cast<std::uint32_t>(restLeft_))));
        PlaceRestPanel();
        ui->RestPanel->show();
        return;
    }
    allRidden_ = true;
    // The end of the test is heard, not waited for.
    beepThread_->SetBeep(900, 300, 0);
    ui->StartBitBtn->setEnabled(false);
    ui->StopBitBtn->setEnabled(false);
    DataUpdatingTimer.stop();
    running_ = false;
    // Whether the test is done depends on its last bout, whose data may have
    // failed, and on the supervisor, who may then keep the bouts before or
    // not: it is completed before the window says what is left to do.
    ShowGuidance({"Bout finished."});
    if (controller_->CompleteTest())
        ShowStored();
    else
        ShowNotStored();
    QApplication::beep();
}

void TWingateTestForm::OnSample(std::int32_t rpm, std::int32_t heartRate)
{
    HeartBeatTimer.start();
    if (magnets_ > 0) {
        const auto window = static_cast<std::size_t>(4 * magnets_);
        const std::int16_t sample = ClampToRpm(rpm);
        if (samples_.size() < window) {
            samples_.push_back(sample);
            shownRpm_ = 0;
        } else {
            const std::int64_t sum = std::accumulate(samples_.end() - static_cast<std::ptrdiff_t>(window),
                                                     samples_.end(), std::int64_t{0});
            samples_.push_back(sample);
            shownRpm_ = static_cast<std::int16_t>(std::trunc(static_cast<double>(sum) / window + 0.5));
        }
    } else {
        shownRpm_ = ClampToRpm(rpm);
    }
    lastSampleTime_ = std::chrono::steady_clock::now();
    heartRate_ = running_ ? heartRate : 0;
}

void TWingateTestForm::AskTestInfo(CQelTest& test)
{
    TNewTestInfoForm dialog;
    dialog.exec();
    test.SetSupervisor(dialog.GetSupervisor());
    test.SetAdditionalInfo(dialog.GetAdditionalInfo());
}

void TWingateTestForm::StartBitBtnClick()
{
    if (host_ != nullptr)
        host_->ClearDataLog();
    const QString caption = ui->StartBitBtn->text();
    if (caption == Text(1013)) {
        controller_->Arm();
    } else if (caption == Text(1014)) {
        // The rate shown is of the new try only.
        samples_.clear();
        shownRpm_ = 0;
        if (controller_->ResetAndArm())
            linkLost_ = false;
    } else {
        controller_->Start();
    }
}

void TWingateTestForm::StopBitBtnClick()
{
    const bool resting = RestTimer.isActive();
    controller_->Stop();
    RestTimer.stop();
    ui->RestPanel->hide();
    if (controller_->AskSaveIncomplete()) {
        ShowStored();
    } else if (resting && !linkLost_) {
        // The bouts are not kept, but the test goes on: the next bout is
        // armed when the countdown ends, as if Stop had not been clicked
        // (unless the link went while the question was open).
        RestTimer.start();
        ui->RestPanel->show();
    }
}

// The link to the ergometer went away during a bout, its arming or the rest
// before the next: the user is told, and the test stops as after Stop. A bout
// in progress is not counted (the controller stopped it already); Restart
// opens the port anew.
void TWingateTestForm::ConnectionLost()
{
    if (allRidden_ || Stored() || linkLost_)
        return;
    linkLost_ = true;
    // Stopped before, the ridden bouts were offered for keeping then.
    const bool stoppedBefore = shownState_ == TestState::Stopped;
    if (!stoppedBefore) {
        controller_->Stop();
        RestTimer.stop();
        ui->RestPanel->hide();
    }
    ShowStopped();
    ShowMessage(kConnectionLostText);
    if (!stoppedBefore && controller_->AskSaveIncomplete())
        ShowStored();
}

bool TWingateTestForm::Stored() const
{
    return controller_->GetStoredTest() != nullptr;
}

// The test is kept: only its analysis is left to do. The guidance and the
// brake weight say what was kept, and no row says a bout waits or runs.
void TWingateTestForm::ShowStored()
{
    const CQelTest::BoutList& bouts = controller_->GetStoredTest()->GetBouts();
    const bool complete = static_cast<std::int32_t>(bouts.size()) == BoutCount();
    ShowGuidance({complete ? StringTable::Text(1001) : kIncompleteTestSaved, StringTable::Text(1009)});
    if (!bouts.empty())
        ShowBrakeWeight(bouts.back().GetExecuteNumber());
    for (std::int32_t bout = 0; bout < BoutCount(); ++bout) {
        const QString status = BoutStatus(bout);
        if (status == kRunning || status == kWaiting)
            SetBoutStatus(bout, "-");
    }
    ShowOver(true);
}

// Every bout has been ridden and nothing is stored: the last bout failed and
// the bouts before were not kept (or there were none), or storing failed.
// There is nothing to analyse, and the guidance does not say the test is done.
void TWingateTestForm::ShowNotStored()
{
    ShowGuidance({StringTable::Text(1000), kTestNotSaved});
    ShowOver(false);
}

// The test is over, kept or not: nothing runs or waits any more, and only
// Help and, for a kept test, Analysis are left to click.
void TWingateTestForm::ShowOver(bool stored)
{
    ui->StartBitBtn->setEnabled(false);
    ui->StopBitBtn->setEnabled(false);
    ui->AnalysisBitBtn->setEnabled(stored);
    ui->HelpBitBtn->setEnabled(true);
    DataUpdatingTimer.stop();
    RestTimer.stop();
    ui->RestPanel->hide();
    running_ = false;
}

void TWingateTestForm::AnalysisBitBtnClick()
{
    if (controller_->GetTestRecord().GetCreated() != 0.0 && controller_->GetStoredTest() != nullptr) {
        // It reads its own copy of the test and deletes itself when closed.
        auto* analysis = new TBoutAnalysisForm(*controller_->GetStoredTest(), metric_, dataManager_);
        analysis->LendCommandsTo(host_);
        analysis->ShowBelow(this);
    } else {
        QMessageBox box(QMessageBox::Critical, kApplicationTitle, Text(1016), QMessageBox::Ok, this);
        box.exec();
        ui->AnalysisBitBtn->setEnabled(false);
    }
    close();
}

// The manual beside the program, opened by the desktop's own viewer; no
// command line is built from the path.
void TWingateTestForm::HelpBitBtnClick()
{
    const std::filesystem::path manual = ProgramFolder::Path() / "QVXManual.pdf";
    if (!std::filesystem::exists(manual) ||
        !QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(manual.string()))))
        ShowMessage(StringTable::Text(7056));
}

void TWingateTestForm::DataUpdatingTimerTimer()
{
    const QString rate = QString::number(shownRpm_);
    ui->RpmRawLabel->setText(rate);
    ui->RpmLabel->setText(rate);
    chart_->AddSample(shownRpm_, static_cast<std::int16_t>(std::clamp(heartRate_, 0, 32767)));
}

void TWingateTestForm::HeartBeatTimerTimer()
{
    const auto quiet = std::chrono::steady_clock::now() - lastSampleTime_;
    if (std::chrono::duration_cast<std::chrono::seconds>(quiet).count() > 1) {
        shownRpm_ = 0;
        HeartBeatTimer.stop();
    }
}

void TWingateTestForm::RestTimerTimer()
{
    if (restLeft_ > 0)
        --restLeft_;
    ui->DurationLabel->setText(QString::fromStdString(SecondsToTimeText(static_cast<std::uint32_t>(restLeft_))));
    if (restLeft_ == 2 || restLeft_ == 1) {
        beepThread_->SetBeep(800, 100, 100);
    } else if (restLeft_ == 0) {
        samples_.clear();
        RestTimer.stop();
        controller_->ResetAndArm();
        ui->RestPanel->hide();
        beepThread_->SetBeep(1000, 600, 150);
    }
}

void TWingateTestForm::done(int result)
{
    // As Stop does: the ends of bouts still waiting in the event queue are
    // completed (the last one stores the test), and bouts ridden but not
    // stored are offered for keeping, never dropped with the window.
    controller_->Stop();
    RestTimer.stop();
    controller_->AskSaveIncomplete();
    QDialog::done(result);
}

// One stray key must not end a test of several bouts: the window closes only
// by its close box or by Analysis.
void TWingateTestForm::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TWingateTestForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->TestDataChart && event->type() == QEvent::Resize)
        PlaceRestPanel();
    else if (watched == ui->InfoMemo && event->type() == QEvent::FocusIn)
        ui->RpmGroupBox->setFocus();
    return QDialog::eventFilter(watched, event);
}

void TWingateTestForm::PlaceRestPanel()
{
    QWidget& panel = *ui->RestPanel;
    panel.adjustSize();
    const QSize chart = ui->TestDataChart->size();
    panel.move((chart.width() - panel.width()) / 2, (chart.height() - panel.height()) / 2);
    panel.raise();
}
