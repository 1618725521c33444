/*
 * Loads the person's test settings in the constructor and, only when they could be read, fills the
 * person panel, lists the data manager's protocols with their test counts, probes the COM ports
 * and fixes the dialog's size. A selection change goes through ProtocolListViewChange to
 * ShowProtocol, which fills the detail labels and enables the buttons; an edit or a delete refills
 * and resorts the list. Choosing a port replaces the LiveCheck pair and starts PortTimer, whose
 * ticks read a waiting message and show the checker's pedal rate. Continue checks the port and
 * protocol, stores the port, test settings and weight, and stops the live check before accepting.
 */
#include "TProtocolSelectionForm.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLayout>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "BikeDataReader.h"
#include "CQelBDataManager.h"
#include "ComPortConnection.h"
#include "CutItemToolTips.h"
#include "DateTime.h"
#include "Exception.h"
#include "FixedDialogSize.h"
#include "FloatText.h"
#include "FlywheelInertia.h"
#include "ProtocolListModel.h"
#include "RpmChecker.h"
#include "SamplingVariable.h"
#include "Settings.h"
#include "SystemFactory.h"
#include "TProtocolEditorForm.h"
#include "TestController.h"
#include "UserNotification.h"
#include "ui_TProtocolSelectionForm.h"
#include "WaitCursor.h"

namespace {
// Milliseconds between two polls of the port.
constexpr int kPortTimerInterval = 500;
constexpr int kNameColumnWidth = 200;
constexpr int kTestsColumnWidth = 40;
// The sampling variable that is shown as "Default" instead of as a number.
constexpr std::int32_t kDefaultSamplingVariable = 2692;
// The brake type whose weights BrakesText shows as percentages with their kilograms.
constexpr std::int32_t kPercentBrake = 1;
constexpr int kGramsPerKilogram = 1000;
// Kilograms the stored weight is clamped to before the gram conversion, so llround gets at most
// 1e9 grams and cannot overflow.
constexpr double kLargestPersonWeight = 1e6;

constexpr const char* kNoPortText = "No valid COM-ports available!";
constexpr const char* kSelectPortText = "Please select a COM-port before starting test!";
constexpr const char* kNoRateText = "- - -";

// Start types 0 to 3 get their texts, and type 2 adds the autostart RPM; any other type gives
// empty text, which leaves the label blank.
QString StartTypeText(const CQelProtocol& protocol)
{
    switch (protocol.GetStartType()) {
    case 0:
        return QStringLiteral("Fully manual");
    case 1:
        return QStringLiteral("Manually drop weightbasket / Autostart timer");
    case 2:
        return QStringLiteral("Fully Automatic - Drop basket at %1 RPM").arg(protocol.GetRPMForAutoStart());
    case 3:
        return QStringLiteral("Basket initially down");
    default:
        return {};
    }
}

QString Fixed(double value, int digits)
{
    return QString::fromStdString(FloatToText(value, ffFixed, 15, digits));
}
} // namespace

// The checker is declared before the reader, so it is built first and destroyed last.
struct TProtocolSelectionForm::LiveCheck {
    // The checker outlives the reader that calls it.
    RpmChecker checker{Settings::Instance()};
    BikeDataReader reader{SystemFactory::Instance().MakeBikeInterface()};

    // The checker is registered only once both members exist.
    LiveCheck() { reader.AddObserver(checker); }
};

CQelBDataManager& TProtocolSelectionForm::DefaultDataManager()
{
    return CQelBDataManager::Instance();
}

std::function<double()> TProtocolSelectionForm::DefaultClock()
{
    // Now() is read on each call; the constructor calls it once, for the age.
    return [] { return Now(); };
}

TProtocolSelectionForm::TProtocolSelectionForm(QWidget* owner, CQelPerson& person, CQelBDataManager& dataManager,
                                               std::function<double()> now)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::CustomizeWindowHint),
      ui_(std::make_unique<Ui::TProtocolSelectionForm>()),
      person_(person),
      dataManager_(dataManager),
      testSettings_(&person),
      protocols_(new ProtocolListModel(this)),
      PortTimer(new QTimer(this))
{
    // The generated widgets exist only after setupUi, so it comes before every use of ui_.
    ui_->setupUi(this);
    PortTimer->setObjectName("PortTimer");
    PortTimer->setInterval(kPortTimerInterval);
    connect(PortTimer, &QTimer::timeout, this, &TProtocolSelectionForm::PortTimerTimer);

    // The brake weights of many bouts take several lines; the list gives
    // up the room for them.
    ui_->BrakesLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    ui_->BrakesLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The longest start type takes two lines rather than the list's room.
    ui_->StartTypeLabel->setWordWrap(true);
    ui_->Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // setModel replaces the view's selection model, so the selectionChanged connection below must
    // be made after it.
    ui_->ProtocolListView->setModel(protocols_);
    CutItemToolTips::Install(*ui_->ProtocolListView);
    ui_->ProtocolListView->setColumnWidth(ProtocolListModel::kNameColumn, kNameColumnWidth);
    ui_->ProtocolListView->setColumnWidth(ProtocolListModel::kTestsColumn, kTestsColumnWidth);
    // Without a stretching last section the two fixed column widths are kept.
    ui_->ProtocolListView->header()->setStretchLastSection(false);
    ui_->ProtocolListView->header()->setSectionsClickable(true);
    connect(ui_->ProtocolListView->header(), &QHeaderView::sectionClicked, this,
            &TProtocolSelectionForm::ProtocolListViewColumnClick);
    connect(ui_->ProtocolListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TProtocolSelectionForm::ProtocolListViewChange);
    connect(ui_->AddBitBtn, &QPushButton::clicked, this, &TProtocolSelectionForm::AddBitBtnClick);
    connect(ui_->EditBitBtn, &QPushButton::clicked, this, &TProtocolSelectionForm::EditBitBtnClick);
    connect(ui_->DeleteBitBtn, &QPushButton::clicked, this, &TProtocolSelectionForm::DeleteBitBtnClick);
    connect(ui_->COMComboBox, &QComboBox::currentIndexChanged, this, &TProtocolSelectionForm::COMComboBoxChange);
    connect(ui_->ContinueBitBtn, &QPushButton::clicked, this, &TProtocolSelectionForm::ContinueBitBtnClick);
    connect(ui_->CloseBitBtn, &QPushButton::clicked, this, &TProtocolSelectionForm::reject);

    // Read means stored settings exist, so Continue updates them; Failed clears both flags; any
    // other result counts as read but not found, so Continue adds the settings.
    const CQelBDataManager::SettingsRead read = dataManager_.LoadTestSettings(testSettings_);
    settingsFound_ = read == CQelBDataManager::SettingsRead::Read;
    settingsRead_ = read != CQelBDataManager::SettingsRead::Failed;
    // Settings that could not be read have been told; such a dialog is not
    // run (SettingsWereRead), so nothing more is read or opened for it.
    if (!settingsRead_)
        return;
    // The list is filled before it is sorted, and the size is fitted last because it measures
    // every listed row.
    FillPersonPanel(now());
    FillProtocolList();
    ScanPorts();
    SortProtocolList();
    FitToProtocols();
}

TProtocolSelectionForm::~TProtocolSelectionForm()
{
    // Stops the timer and releases the port before the widgets are destroyed.
    StopLiveCheck();
}

void TProtocolSelectionForm::FillPersonPanel(double now)
{
    // Plain text, so a name holding markup is shown as typed.
    ui_->NameLabel->setTextFormat(Qt::PlainText);
    ui_->NameLabel->setText(QString::fromStdString(person_.GetFirstName() + " " + person_.GetLastName()));
    // The age is the year of the day count between birth and today, as the
    // two-digit year of a date: 29 up to the day before the 30th birthday.
    try {
        // The floor drops the time of day from now, so the age changes at midnight.
        const double days = std::floor(now) - person_.GetDateOfBirth();
        ui_->AgeLabel->setText(QString::fromStdString(FormatDateTime("yy", days) + " years"));
    } catch (const Exception&) {
        ui_->AgeLabel->clear(); // a birth date beyond every calendar
    }

    ui_->SeatUpDown->SetPosition(testSettings_.GetSeatHeight());
    // Start foot 1 checks Right and 0 checks Left; any other value leaves both unchecked.
    if (testSettings_.GetStartFoot() == 1)
        ui_->RightRadioButton->setChecked(true);
    else if (testSettings_.GetStartFoot() == 0)
        ui_->LeftRadioButton->setChecked(true);

    const double personWeight = testSettings_.GetPersonWeight();
    // A zero weight means the settings carry none; the person's weight in grams is then shown in
    // whole kilograms only, 70500 g giving 70 with 0 g.
    if (personWeight != 0) {
        // Whole grams, so that a weight off the 100 g steps is shown and
        // stored back as it is.
        const long long grams = std::llround(std::clamp(personWeight, 0.0, kLargestPersonWeight) * kGramsPerKilogram);
        const int gram = static_cast<int>(grams % kGramsPerKilogram);
        ui_->WeightUpDown->SetPosition(static_cast<int>(grams / kGramsPerKilogram));
        // The gram control's maximum is raised when the stored grams exceed it, so the position
        // fits its range.
        ui_->GramUpDown->SetMaximum(std::max(ui_->GramUpDown->Maximum(), gram));
        ui_->GramUpDown->SetPosition(gram);
    } else {
        ui_->WeightUpDown->SetPosition(person_.GetWeight() / kGramsPerKilogram);
        ui_->GramUpDown->SetPosition(0);
    }

    const std::int32_t samplingVariable = Settings::Instance().GetSamplingVariable();
    ui_->VariableLabel->setText(samplingVariable == kDefaultSamplingVariable
                                    ? QStringLiteral("Default")
                                    : QString::fromStdString(FloatToText(samplingVariable * 0.0001, ffNumber, 15, 4)));
    ui_->MagnetLabel->setText(QString::number(MagnetCount(samplingVariable)));
    ui_->InertiaLabel->setText(Fixed(GetFlywheelInertia(), 2));
}

void TProtocolSelectionForm::FillProtocolList()
{
    // Test counts by protocol ID; a protocol missing from the map is listed with 0.
    const std::map<std::int32_t, std::int32_t> counts = dataManager_.CountTestsByProtocol();
    std::vector<ProtocolListModel::Row> rows;
    for (CQelProtocol& protocol : dataManager_.GetProtocols()) {
        const auto found = counts.find(protocol.GetID());
        // Rows point into the data manager's protocols, so the list is refilled after every edit
        // or delete.
        rows.push_back({&protocol, found != counts.end() ? found->second : 0});
    }
    protocols_->SetRows(std::move(rows));
    // Shows the details of whatever selection remains after the refill, or dashes when there is
    // none.
    ProtocolListViewChange();
}

void TProtocolSelectionForm::SortProtocolList()
{
    protocols_->Sort(sortColumn_, sortDescending_);
}

CQelProtocol* TProtocolSelectionForm::GetSelectedProtocol() const
{
    const QModelIndexList rows = ui_->ProtocolListView->selectionModel()->selectedRows();
    // The row number is the model's row, in its sorted order; only the first selected row counts.
    return rows.isEmpty() ? nullptr : protocols_->Protocol(rows.first().row());
}

void TProtocolSelectionForm::ProtocolListViewChange()
{
    ShowProtocol(GetSelectedProtocol());
}

void TProtocolSelectionForm::FitToProtocols()
{
    // One size for every listed protocol, so that choosing one never moves
    // the buttons under the pointer: as wide as the widest protocol's texts
    // need, and as high as the tallest one's need at that width, the list
    // giving up its room to them first. The dialog never shrinks, so a
    // refilled list leaves the buttons where they were; never beyond the
    // screen.
    ensurePolished();
    // Starting from the current size is what keeps the dialog from shrinking.
    QSize least = size();
    for (int row = 0; row < protocols_->rowCount(); ++row) {
        // Each protocol is shown in turn only to measure the width its texts need.
        ShowProtocol(protocols_->Protocol(row));
        least.setWidth(std::max(least.width(), sizeHint().width()));
    }
    const QLayout& content = *layout();
    for (int row = 0; row < protocols_->rowCount(); ++row) {
        ShowProtocol(protocols_->Protocol(row));
        // The heights are measured at the final width, since wrapped labels grow taller when
        // narrower.
        least.setHeight(std::max(least.height(), content.totalMinimumHeightForWidth(least.width())));
    }
    // Puts the selected protocol's texts back after the measuring passes.
    ProtocolListViewChange();
    FixDialogSizeAt(*this, least);
}

void TProtocolSelectionForm::ShowProtocol(const CQelProtocol* protocol)
{
    // With nothing selected, Edit, Delete and Continue are all disabled.
    if (protocol == nullptr) {
        ui_->StartTypeLabel->clear();
        for (QLabel* label : {ui_->RestPedalingLabel, ui_->RestTimeLabel, ui_->BoutDurationLabel, ui_->BoutsLabel,
                              ui_->BrakesLabel})
            label->setText(QStringLiteral("-"));
        ui_->EditBitBtn->setEnabled(false);
        ui_->DeleteBitBtn->setEnabled(false);
        ui_->ContinueBitBtn->setEnabled(false);
        return;
    }
    // A protocol of the reserved creator can be run but neither edited nor deleted.
    const bool reserved = protocol->GetCreator() == TProtocolEditorForm::kReservedCreator;
    ui_->EditBitBtn->setEnabled(!reserved);
    ui_->DeleteBitBtn->setEnabled(!reserved);
    ui_->ContinueBitBtn->setEnabled(true);

    const std::size_t bouts = protocol->GetBrakeWeights().size();
    for (QLabel* label : {ui_->RestLabel, ui_->RestPedalingLabel, ui_->Label6, ui_->RestTimeLabel})
        label->setVisible(bouts > 1);
    ui_->StartTypeLabel->setText(StartTypeText(*protocol));
    // Rest type 1 reads "True"; every other type reads "False".
    ui_->RestPedalingLabel->setText(protocol->GetRestType() == 1 ? QStringLiteral("True") : QStringLiteral("False"));
    ui_->RestTimeLabel->setText(QString::number(protocol->GetRestTime()));
    ui_->BoutDurationLabel->setText(QString::number(protocol->GetWorkTime()));
    ui_->BoutsLabel->setText(QString::number(bouts));
    ui_->BrakesLabel->setText(BrakesText(*protocol));
}

QString TProtocolSelectionForm::BrakesText(const CQelProtocol& protocol) const
{
    const bool percent = protocol.GetBrakeType() == kPercentBrake;
    const std::vector<double>& weights = protocol.GetBrakeWeights();
    // The lines of many weights break between two weights, never inside one
    // ("7.5 % (5.9 kg)" stays together): its blanks do not break.
    const auto unbroken = [](QString weight) { return weight.replace(QChar(' '), QChar::Nbsp); };
    QString text;
    for (std::size_t bout = 0; bout < weights.size(); ++bout) {
        if (bout > 0)
            text += QStringLiteral(" / ");
        // The kilograms come from the weight controls' grams at the time the protocol is shown.
        const QString kilograms = QString::fromStdString(
            BrakeWeightText(BoutBrakeWeightKg(protocol, bout, WeightGrams()), ffFixed, 15, 1));
        if (percent)
            text += unbroken(Fixed(weights[bout], 1) + QStringLiteral(" % (") + kilograms + QStringLiteral(" kg)")) +
                    QStringLiteral(" ");
        else
            text += unbroken(kilograms + QStringLiteral(" kg"));
    }
    return text;
}

void TProtocolSelectionForm::ProtocolListViewColumnClick(int column)
{
    // Clicking the sorted column again reverses it; another column starts ascending.
    if (column == sortColumn_) {
        sortDescending_ = !sortDescending_;
    } else {
        sortColumn_ = column;
        sortDescending_ = false;
    }
    SortProtocolList();
}

void TProtocolSelectionForm::AddBitBtnClick()
{
    RunProtocolEditor(nullptr);
}

void TProtocolSelectionForm::EditBitBtnClick()
{
    if (CQelProtocol* protocol = GetSelectedProtocol())
        RunProtocolEditor(protocol);
}

void TProtocolSelectionForm::RunProtocolEditor(CQelProtocol* protocol)
{
    {
        // The editor lives in its own scope, so it is destroyed before the list is refilled from
        // the data manager.
        TProtocolEditorForm editor(nullptr, protocol, dataManager_);
        editor.exec();
    }
    // The refill, sort and fit follow every editor run, whether or not it saved.
    FillProtocolList();
    SortProtocolList();
    FitToProtocols();
}

void TProtocolSelectionForm::DeleteBitBtnClick()
{
    CQelProtocol* protocol = GetSelectedProtocol();
    if (protocol == nullptr)
        return;
    // The delete itself looks for the protocol's tests, under the write lock
    // and in one pass over the tests, and says so when it has any.
    dataManager_.DeleteProtocol(*protocol);
    FillProtocolList();
    SortProtocolList();
}

void TProtocolSelectionForm::ScanPorts()
{
    const WaitCursor wait;
    {
        // Blocks the box's signals while it is filled, so COMComboBoxChange runs once afterwards
        // instead of once per added port.
        const QSignalBlocker quiet(ui_->COMComboBox);
        for (std::int32_t port = Settings::kFirstComPort; port <= Settings::kLastComPort; ++port) {
            const std::string name = "COM" + std::to_string(port);
            ComPortConnection probe;
            // Only the ports that open are listed.
            if (probe.Open(name))
                ui_->COMComboBox->addItem(QString::fromStdString(name));
        }
        const int stored =
            ui_->COMComboBox->findText(QStringLiteral("COM%1").arg(Settings::Instance().GetComPort()));
        // A stored port that is not listed selects the first entry; with no entries the box stays
        // without a current index.
        ui_->COMComboBox->setCurrentIndex(stored >= 0 ? stored : 0);
    }
    // With no port there is no live check, only the message.
    if (ui_->COMComboBox->count() > 0)
        COMComboBoxChange();
    else
        ShowMessage(kNoPortText);
}

std::int32_t TProtocolSelectionForm::SelectedPort() const
{
    // No current entry gives port 0.
    if (ui_->COMComboBox->currentIndex() < 0)
        return 0;
    // Drops the "COM" prefix, so "COM12" gives 12.
    return ui_->COMComboBox->currentText().mid(3).toInt();
}

void TProtocolSelectionForm::StopLiveCheck()
{
    // The timer stops before the reader goes, so no tick uses a destroyed reader.
    PortTimer->stop();
    liveCheck_.reset();
}

void TProtocolSelectionForm::COMComboBoxChange()
{
    // The old reader is dropped before the new one is made, so the dialog never opens two ports at
    // once.
    StopLiveCheck();
    if (ui_->COMComboBox->currentIndex() < 0)
        return;
    // Every change of port is stored at once, not only on Continue.
    Settings::Instance().SetComPort(SelectedPort());
    liveCheck_ = std::make_unique<LiveCheck>();
    PortTimer->start();
}

void TProtocolSelectionForm::PortTimerTimer()
{
    // A message is read only when it is there, so the timer never holds up
    // the window waiting for the line.
    const bool waiting = liveCheck_ != nullptr && liveCheck_->reader.Connection().BytesWaiting() >= kMessageBytes;
    // A tick with no whole message waiting, or a message that fails to process, shows the dashes.
    if (waiting && liveCheck_->reader.ProcessMessage())
        ui_->StatusLabel->setText(QStringLiteral("%1 RPM").arg(liveCheck_->checker.GetPedalRate()));
    else
        ui_->StatusLabel->setText(kNoRateText);
}

std::int32_t TProtocolSelectionForm::WeightGrams() const
{
    // For example 70 kg and 300 g give 70300.
    return ui_->WeightUpDown->Position() * kGramsPerKilogram + ui_->GramUpDown->Position();
}

bool TProtocolSelectionForm::StoreTestSettings()
{
    testSettings_.SetSeatHeight(ui_->SeatUpDown->Position());
    // Right whenever Left is not checked.
    testSettings_.SetStartFoot(ui_->LeftRadioButton->isChecked() ? 0 : 1);
    // From whole grams, so that 70.3 kg is stored as 70.3 and not a hair off.
    testSettings_.SetPersonWeight(static_cast<double>(WeightGrams()) / kGramsPerKilogram);
    if (settingsFound_)
        return dataManager_.UpdateTestSettings(testSettings_);
    // Remembering a successful add makes a second Continue update the settings instead of adding
    // them again.
    settingsFound_ = dataManager_.AddTestSettings(testSettings_);
    return settingsFound_;
}

bool TProtocolSelectionForm::StorePersonWeight()
{
    // The person's weight is kept in grams; this is its whole kilograms.
    const std::int32_t kilograms = person_.GetWeight() / kGramsPerKilogram;
    const double weight = testSettings_.GetPersonWeight();
    // A weight within half a kilogram of the stored whole kilograms writes nothing: with 70000 g
    // stored, 70.4 is kept as it is, while 70.6 stores 70600 g.
    if (weight <= kilograms + 0.5 && weight >= kilograms - 0.5)
        return true;
    // The copy is the previous record for the update and the value restored if it fails.
    const CQelPerson before = person_;
    person_.SetWeight(WeightGrams());
    if (dataManager_.UpdatePerson(person_, before))
        return true;
    // After a failed write the in-memory person again matches the stored one.
    person_.SetWeight(before.GetWeight());
    return false;
}

void TProtocolSelectionForm::ContinueBitBtnClick()
{
    if (ui_->COMComboBox->currentIndex() < 0) {
        Notifier().Show({kSelectPortText, "Error", NoticeIcon::Error});
        return;
    }
    const CQelProtocol* protocol = GetSelectedProtocol();
    if (protocol == nullptr)
        return;
    // The test would refuse it; say so while another can still be chosen.
    if (protocol->GetBrakeWeights().empty()) {
        ShowMessage(TestController::kNoBoutsText);
        return;
    }
    // The timer is paused during the writes and restarted if one fails.
    PortTimer->stop();
    Settings::Instance().SetComPort(SelectedPort());
    // A write that failed was shown by the data manager; the dialog stays
    // open, so the test never runs on values that were not stored.
    if (!StoreTestSettings() || !StorePersonWeight()) {
        PortTimer->start();
        return;
    }
    // The port is released before the dialog accepts.
    StopLiveCheck();
    accept();
}

void TProtocolSelectionForm::reject()
{
    // Every close path stops the live check before the dialog closes.
    StopLiveCheck();
    QDialog::reject();
}
