#include "TQuickCheckForm.h"

#include <QApplication>

#include <string>

#include "ActiveBDReader.h"
#include "BikeDataInterpreter.h"
#include "BikeDataReader.h"
#include "ComPortConnection.h"
#include "ErgometerPicture.h"
#include "FixedDialogSize.h"
#include "FloatText.h"
#include "Settings.h"
#include "SystemFactory.h"
#include "CustomTestView.h"
#include "TestWindowEvent.h"
#include "UserNotification.h"
#include "WaitCursor.h"
#include "ui_TQuickCheckForm.h"

namespace {

constexpr std::int32_t kOneMagnetVariable = 2692;

int PortNumber(const QString& name)
{
    return name.mid(3).toInt();
}

} // namespace

TQuickCheckForm::TQuickCheckForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TQuickCheckForm>())
{
    ui_->setupUi(this);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    ui_->BikeImage->setPixmap(ErgometerPicture());

    const std::int32_t variable = Settings::Instance().GetSamplingVariable();
    ui_->VariableLabel->setText(variable == kOneMagnetVariable
                                    ? QString("Default")
                                    : QString::fromStdString(
                                          FloatToText(variable * 0.0001, ffNumber, 15, 4)));

    connect(ui_->Button1, &QPushButton::clicked, this, &TQuickCheckForm::Button1Click);
    connect(ui_->COMComboBox, &QComboBox::activated, this, &TQuickCheckForm::COMComboBoxChange);
    connect(ui_->CloseButton, &QPushButton::clicked, this, &TQuickCheckForm::CloseButtonClick);
    SearchPorts();
    FixDialogSize(*this);
    CentreOnScreen(*this);
}

TQuickCheckForm::~TQuickCheckForm()
{
    StopCheck();
}

bool TQuickCheckForm::event(QEvent* event)
{
    // Taken before anything of it is read: the reader thread made it.
    TestWindowEvent* message = TestWindowEvent::Take(event);
    if (message == nullptr)
        return QDialog::event(event);
    // A message still queued from a chain that has gone counts no more; the
    // other messages of the test run mean nothing here.
    if (message->Message() == WM_TEST_SAMPLE && activeReader_) {
        lastRpm_ = static_cast<std::int32_t>(message->WParam());
        ui_->RpmLabel->setText(QString::number(lastRpm_));
    } else if (message->Message() == WM_TEST_LINK_LOST && activeReader_) {
        ConnectionLost();
    }
    return true;
}

// The last rate would stand as if still read: it goes, and the user is told.
void TQuickCheckForm::ConnectionLost()
{
    StopCheck();
    lastRpm_ = -1;
    ui_->RpmLabel->setText("-");
    ShowMessage(std::string(kConnectionLostText) + " The reading has stopped.");
}

void TQuickCheckForm::Button1Click()
{
    SearchPorts();
}

void TQuickCheckForm::SearchPorts()
{
    if (!FillPortList())
        ShowMessage("No valid COM-ports available!");
}

bool TQuickCheckForm::FillPortList()
{
    const WaitCursor wait;
    lastRpm_ = -1;
    ui_->RpmLabel->setText("-");

    // The list is built anew from the ports there are now. The running check
    // lets its port go first, so that the search finds it when it is still
    // there and leaves it out when its device has gone.
    StopCheck();
    QStringList ports;
    ComPortConnection port;
    for (int n = Settings::kFirstComPort; n <= Settings::kLastComPort; ++n) {
        const QString name = QString("COM%1").arg(n);
        if (port.Open(name.toStdString()))
            ports << name;
        port.Close();
    }

    ui_->COMComboBox->clear();
    ui_->COMComboBox->addItems(ports);
    const int stored = ui_->COMComboBox->findText(
        QString("COM%1").arg(Settings::Instance().GetComPort()));
    ui_->COMComboBox->setCurrentIndex(stored >= 0 ? stored : (ports.isEmpty() ? -1 : 0));

    if (ports.isEmpty())
        return false;
    COMComboBoxChange();
    lastRpm_ = -1;
    return true;
}

void TQuickCheckForm::COMComboBoxChange()
{
    if (ui_->COMComboBox->currentIndex() < 0)
        return;
    StopCheck();
    const QString name = ui_->COMComboBox->currentText();
    Settings::Instance().SetComPort(PortNumber(name));

    SystemFactory& factory = SystemFactory::Instance();
    view_ = std::make_unique<CustomTestView>(this);
    reader_ = std::make_unique<BikeDataReader>(factory.MakeBikeInterface());
    interpreter_ = std::make_unique<BikeDataInterpreter>(*view_, Settings::Instance());
    reader_->AddObserver(*interpreter_);
    manager_ = factory.MakeActiveObjectManager();
    activeReader_ = std::make_unique<ActiveBDReader>(*manager_, *reader_);
    activeReader_->Start();
    lastRpm_ = 0;
}

void TQuickCheckForm::StopCheck()
{
    if (activeReader_) {
        activeReader_->StopAndJoin();
        reader_->RemoveObserver(*interpreter_);
    }
    activeReader_.reset();
    reader_.reset();
    interpreter_.reset();
    view_.reset();
    manager_.reset();
}

void TQuickCheckForm::CloseButtonClick()
{
    close();
}
