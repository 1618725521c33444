/*
 * Fills the Settings dialog from the Settings singleton and writes every field back only when OK
 * is pressed. The constructor moves its own three pages into the base dialog's tab widget and
 * loads the controls. It connects its slots only after loading, so loading does not change the
 * sampling ratio. While the dialog is open, the magnet spin box and samplingRatio_ stay in step:
 * MagnetsOf turns a ratio into magnets, and SamplingVariableOf turns the ratio into the stored
 * integer. The port search and the inertia dialog are side paths that only refresh their labels
 * here.
 */
#include "TProgramSettingsForm.h"

#include <cmath>

#include "ComPortConnection.h"
#include "FixedDialogSize.h"
#include "FloatText.h"
#include "FlywheelInertia.h"
#include "Settings.h"
#include "TInertiaForm.h"
#include "TSerialSearchForm.h"
#include "UserNotification.h"
#include "ui_TProgramSettingsPages.h"

namespace {

// Pedal revolutions per flywheel pulse with one magnet (14 / 52).
constexpr double kOneMagnetRatio = 0.2692307692307692;
// The stored variable for one magnet is SamplingVariableOf(kOneMagnetRatio): (0.26923 + 0.00005) *
// 10000 = 2692.8, truncated to 2692.
constexpr std::int32_t kOneMagnetVariable = 2692;
// What a sampling variable of 0 or below from a hand-edited file is taken
// for: six magnets, the ergometer's usual fitting.
constexpr std::int32_t kSixMagnetVariable = 449;
// Combo index n - 1 stands for COMn, which the loading and saving of the port rely on.
constexpr int kPortCount = 29;

// The std::string texts from Settings are read as UTF-8.
QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

TProgramSettingsForm::TProgramSettingsForm(QWidget* owner)
    : TDBSettingsForm(owner),
      pages_(std::make_unique<Ui::TProgramSettingsPages>()),
      settings_(&Settings::Instance())
{
    setWindowTitle("Settings");
    // The own pages come from a form of their own and join the base's
    // pages: User first, Misc and Connection last.
    auto* holder = new QTabWidget(this);
    // setupUi needs a widget to build into. insertTab and addTab reparent the three sheets into
    // the base's tab widget, so deleting holder afterwards destroys only what is left on it.
    pages_->setupUi(holder);
    QTabWidget& pages = Pages();
    pages.insertTab(0, pages_->UserTabSheet, "User");
    pages.addTab(pages_->MiscTabSheet, "Misc");
    pages.addTab(pages_->ConnectionTabSheet, "Connection");
    pages.setCurrentIndex(0);
    // Every tab stays in sight: the dialog grows to the tab row instead.
    pages.setUsesScrollButtons(false);
    delete holder;

    // Adds COM1 to COM29 in order, so the combo index is always the port number minus one.
    for (int n = 1; n <= kPortCount; ++n)
        pages_->ComComboBox->addItem(QString("COM%1").arg(n));
    // The up-down's own edit is the read-only magnets field.
    if (auto* edit = pages_->MagnetUpDown->findChild<QLineEdit*>()) {
        edit->setObjectName("MagnetsEdit");
        edit->setReadOnly(true);
    }
    for (QWidget* control : {static_cast<QWidget*>(pages_->NameEdit),
                             static_cast<QWidget*>(pages_->PhoneEdit),
                             static_cast<QWidget*>(pages_->ComComboBox)})
        PassEnterOn(*control);

    pages_->NameEdit->setText(Text(settings_->GetUserName()));
    pages_->PhoneEdit->setText(Text(settings_->GetUserPhone()));
    pages_->OldSchoolCheckBox->setChecked(settings_->GetOldSchoolAnalyse());
    // The variable is the ratio times 10000. For example, 449 gives a ratio of 0.0449.
    std::int32_t variable = settings_->GetSamplingVariable();
    if (variable <= 0)
        variable = kSixMagnetVariable;
    samplingRatio_ = variable * 0.0001;
    ShowSamplingRatio();
    // Any other variable is rounded to a magnet count, for example 449 gives 0.0449 and then 6
    // magnets.
    pages_->MagnetUpDown->setValue(variable == kOneMagnetVariable ? 1 : MagnetsOf(samplingRatio_));
    // An SI value of 1 selects units index 0 and anything else selects index 1. Saving maps index
    // 1 back to 2 and every other index to 1.
    SetUnitsIndex(settings_->GetSI() == 1 ? 0 : 1);
    const int com = settings_->GetComPort();
    // A port outside 1..29 leaves the combo with no selection. Saving then writes index -1 + 1,
    // which is 0.
    pages_->ComComboBox->setCurrentIndex(com >= 1 && com <= kPortCount ? com - 1 : -1);
    pages_->PrintGraphsCheckBox->setChecked(settings_->GetPrintGraphs());
    ShowInertia();

    // Connected after loading: only the user's choice changes the ratio.
    connect(pages_->MagnetUpDown, &QSpinBox::valueChanged, this,
            &TProgramSettingsForm::MagnetUpDownClick);
    connect(pages_->SearchSerialButton, &QPushButton::clicked, this,
            &TProgramSettingsForm::SearchSerialButtonClick);
    connect(pages_->SpeedButton1, &QToolButton::clicked, this,
            &TProgramSettingsForm::SpeedButton1Click);

    // What the user types first is the name that the reports print.
    pages_->NameEdit->setFocus();
    // The size is fixed only after all pages and texts are in, and the dialog is then centred.
    adjustSize();
    CentreOnScreen(*this);
}

TProgramSettingsForm::~TProgramSettingsForm() = default;

// Rounds kOneMagnetRatio / ratio half up after a small nudge. For 0.0449: 5.99627 has a fraction
// of at least .5, so the result is 6.
int TProgramSettingsForm::MagnetsOf(double samplingRatio)
{
    const double g = kOneMagnetRatio / samplingRatio + 0.00005;
    return static_cast<int>(g - std::floor(g) >= 0.5 ? std::ceil(g) : std::floor(g));
}

// Scales the ratio to four decimals and truncates after adding 0.00005. kOneMagnetRatio / 6 =
// 0.044872 gives 449.22, which becomes 449.
int TProgramSettingsForm::SamplingVariableOf(double samplingRatio)
{
    return static_cast<int>(std::trunc((samplingRatio + 0.00005) * 10000));
}

void TProgramSettingsForm::ShowSamplingRatio()
{
    pages_->SamplingLabel->setText(Text(FloatToText(samplingRatio_, ffFixed, 15, 4)));
}

void TProgramSettingsForm::ShowInertia()
{
    pages_->InertiaEdit->setText(Text(FloatToText(GetFlywheelInertia(), ffFixed, 15, 2)));
}

// Keeps the exact quotient, for example 6 magnets gives 0.044872. It is turned into the stored
// integer only when saving.
void TProgramSettingsForm::MagnetUpDownClick(int magnets)
{
    samplingRatio_ = kOneMagnetRatio / magnets;
    ShowSamplingRatio();
}

// All fields go to Settings and are saved before the base dialog handles its own OK.
void TProgramSettingsForm::BitBtn1Click()
{
    settings_->SetUserName(pages_->NameEdit->text().toStdString());
    settings_->SetUserPhone(pages_->PhoneEdit->text().toStdString());
    settings_->SetComPort(pages_->ComComboBox->currentIndex() + 1);
    settings_->SetSI(UnitsIndex() == 1 ? 2 : 1);
    settings_->SetPrintGraphs(pages_->PrintGraphsCheckBox->isChecked());
    settings_->SetOldSchoolAnalyse(pages_->OldSchoolCheckBox->isChecked());
    settings_->SetSamplingVariable(SamplingVariableOf(samplingRatio_));
    settings_->Save();
    TDBSettingsForm::BitBtn1Click();
}

// Calls progress with each port number before trying it. A port counts when it opens and accepts
// 9600, 8, 1.
std::vector<int> TProgramSettingsForm::SearchPorts(const std::function<void(int)>& progress)
{
    std::vector<int> found;
    // One connection for the whole walk: opening the next port closes a port
    // that opened but took no line settings.
    ComPortConnection port;
    for (int n = 1; n <= kPortCount; ++n) {
        progress(n);
        if (port.Open("COM" + std::to_string(n)) && port.Configure(9600, 8, 1)) {
            found.push_back(n);
            // A found port is closed at once, so the next Open starts from a closed connection.
            port.Close();
        }
    }
    return found;
}

void TProgramSettingsForm::SearchSerialButtonClick()
{
    // Clears the label so that an earlier result is not shown during the search.
    pages_->SerialOkLabel->clear();
    std::vector<int> found;
    {
        TSerialSearchForm search(this);
        search.show();
        // The maximum is the combo's 29 entries, which matches the positions 1..29 that
        // SearchPorts reports.
        search.SetMax(pages_->ComComboBox->count());
        found = SearchPorts([&search](int n) {
            search.SetPosition(n);
            // The search runs on the UI thread without returning to the event loop, so the bar is
            // painted at once here.
            search.repaint();
        });
    }

    QStringList numbers;
    for (int n : found)
        numbers << QString::number(n);
    const std::string caption = "Search Complete";
    if (numbers.isEmpty()) {
        pages_->SerialOkLabel->setText("None!");
        Notifier().Show({"No connection found.\n\nFirst check that the Korvel bike has power and is "
                         "turned on.\nAlso check that the serial cable is properly attached.\nIf you "
                         "have the Serial to USB converter, make sure that its drivers are working "
                         "properly.",
                         caption});
        return;
    }
    // For example, ports 3 and 5 read "3, 5". The message reuses this label text.
    pages_->SerialOkLabel->setText(numbers.join(", "));
    Notifier().Show({"Try the following COM Port(s): " + pages_->SerialOkLabel->text().toStdString(),
                     caption});
}

void TProgramSettingsForm::SpeedButton1Click()
{
    Question warning;
    warning.text = "Warning! Only change this value if you know what it is used for. Normal value "
                   "is 0.91. The other value is meant for specific research purposes only.";
    warning.buttons = QuestionButtons::OkCancel;
    warning.defaultAnswer = Answer::Ok;
    warning.icon = NoticeIcon::Warning;
    // Anything but OK, including closing the box, leaves the inertia untouched.
    if (Notifier().Ask(warning) != Answer::Ok)
        return;
    {
        // TInertiaForm stores the value itself on OK. The field below is reread whether the user
        // pressed OK or cancelled.
        TInertiaForm inertia(this);
        inertia.exec();
    }
    ShowInertia();
}
