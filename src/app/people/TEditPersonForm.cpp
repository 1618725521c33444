/*
 * Edits one person's record in a modal dialog. LoadFields copies a CQelPerson into the widgets and
 * takes a snapshot of the height, weight, country and date as shown. StoreFields writes the
 * widgets back and touches those snapshot fields only where the user changed them, so StoreFields
 * needs LoadFields to have run first on the same dialog. Height and weight appear in centimetres
 * and kilograms or in feet, inches and pounds, chosen once in the constructor. OK closes the
 * dialog only when both names are filled in.
 */
#include "TEditPersonForm.h"

#include "ui_TEditPersonForm.h"

#include <QLineEdit>
#include <QStyle>

#include <cmath>

#include "CodePageGuard.h"
#include "DayCountDate.h"
#include "DigitsOnlyFilter.h"
#include "MailTo.h"
#include "UserNotification.h"

namespace {

// Used both ways: LoadFields divides stored grams by it for pounds, and StoreFields multiplies
// pounds by it / 1000 for kilograms.
constexpr double kGramsPerPound = 454.0;

// The dialogs name the spin box's own edit field as the form names it.
void NameEditOf(QSpinBox& spin, const char* name, DigitsOnlyFilter& filter)
{
    // The spin box's inner QLineEdit is found by type; a spin box without one is left unnamed and
    // unfiltered.
    if (auto* edit = spin.findChild<QLineEdit*>()) {
        edit->setObjectName(QLatin1String(name));
        edit->installEventFilter(&filter);
    }
}

} // namespace

TEditPersonForm::TEditPersonForm(QWidget* owner, bool metric, const std::vector<std::string>& countryNames)
    : QDialog(owner), ui(std::make_unique<Ui::TEditPersonForm>()), metric_(metric)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    for (QLineEdit* edit : {ui->FirstNameEdit, ui->LastNameEdit, ui->AddressEdit, ui->PostCodeEdit, ui->TownEdit,
                            ui->PhoneEdit, ui->EmailEdit})
        CodePageGuard::Install(*edit);
    CodePageGuard::Install(*ui->AddInfoMemo);

    // One filter, owned by the dialog through its parent, serves all three numeric edits.
    auto* digits = new DigitsOnlyFilter(this);
    NameEditOf(*ui->HeightUpDown, "HeightEdit", *digits);
    NameEditOf(*ui->InchUpDown, "InchEdit", *digits);
    NameEditOf(*ui->WeightUpDown, "WeightEdit", *digits);

    ui->DateTimePicker->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    ui->MailBitBtn->setIcon(style()->standardIcon(QStyle::SP_CommandLink));
    ui->OKBitBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ui->CancelBitBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(ui->MailBitBtn, &QAbstractButton::clicked, this, &TEditPersonForm::MailBitBtnClick);
    connect(ui->OKBitBtn, &QAbstractButton::clicked, this, &TEditPersonForm::OKBitBtnClick);
    connect(ui->CancelBitBtn, &QAbstractButton::clicked, this, &QDialog::reject);

    FillCountries(countryNames);
    // The unit mode is fixed here; nothing in this file changes metric_ afterwards.
    if (metric_)
        ShowMetricUnits();
    else
        ShowImperialUnits();
}

TEditPersonForm::~TEditPersonForm() = default;

void TEditPersonForm::FillCountries(const std::vector<std::string>& names)
{
    // Items keep the given order; LoadFields finds the person's country among them by its text.
    ui->CountryComboBox->clear();
    for (const std::string& name : names)
        ui->CountryComboBox->addItem(QString::fromStdString(name));
}

void TEditPersonForm::ShowMetricUnits()
{
    // In metric mode the height spin box holds centimetres alone, so the inches box is hidden.
    ui->InchUpDown->hide();
    ui->HeightLabel->setText(QStringLiteral("Height [cm]"));
    ui->WeightLabel->setText(QStringLiteral("Weight [kg]"));
}

void TEditPersonForm::ShowImperialUnits()
{
    ui->InchUpDown->show();
    ui->HeightLabel->setText(QStringLiteral("Height [ft, in]"));
    ui->WeightLabel->setText(QStringLiteral("Weight [lb]"));
}

void TEditPersonForm::LoadFields(const CQelPerson& person)
{
    ui->FirstNameEdit->setText(QString::fromStdString(person.GetFirstName()));
    ui->LastNameEdit->setText(QString::fromStdString(person.GetLastName()));
    ui->AddressEdit->setText(QString::fromStdString(person.GetStreetAddress()));
    ui->TownEdit->setText(QString::fromStdString(person.GetTown()));
    ui->PostCodeEdit->setText(QString::fromStdString(person.GetPostCode()));
    ui->PhoneEdit->setText(QString::fromStdString(person.GetPhone()));
    ui->EmailEdit->setText(QString::fromStdString(person.GetEMail()));
    ui->AddInfoMemo->setPlainText(QString::fromStdString(person.GetAdditionalInfo()));

    // Older files and other programs write the code in lower case too.
    const bool female = QString::fromStdString(person.GetSex()).compare(QLatin1String("F"), Qt::CaseInsensitive) == 0;
    // Any other code, an empty one included, loads as male.
    ui->FemaleRadioButton->setChecked(female);
    ui->MaleRadioButton->setChecked(!female);

    ui->DateTimePicker->setDate(DayCountToDate(person.GetDateOfBirth()));
    // The match is exact apart from letter case. A country not in the list gives index -1 and
    // nothing selected, and StoreFields then leaves that country untouched unless the user picks
    // another entry.
    ui->CountryComboBox->setCurrentIndex(
        ui->CountryComboBox->findText(QString::fromStdString(person.GetCountry()), Qt::MatchFixedString));

    if (metric_) {
        ui->HeightUpDown->setValue(person.GetHeight());
        // The record holds grams, since StoreFields writes kilograms × 1000.
        ui->WeightUpDown->setValue(person.GetWeight() / 1000);
    } else {
        std::int32_t feet = 0;
        std::int32_t inches = 0;
        conversions_.CmToFeetInches(person.GetHeight(), feet, inches);
        ui->HeightUpDown->setValue(feet);
        ui->InchUpDown->setValue(inches);
        // Grams to whole pounds, rounded half up: 72500 g / 454 = 159.69, and adding 0.5 then
        // flooring gives 160 lb.
        ui->WeightUpDown->setValue(static_cast<int>(std::floor(person.GetWeight() / kGramsPerPound + 0.5)));
    }
    // The snapshot is read back from the widgets after any clamping by the spin boxes, so
    // StoreFields compares like with like.
    loadedHeight_ = ui->HeightUpDown->value();
    loadedInches_ = ui->InchUpDown->value();
    loadedWeight_ = ui->WeightUpDown->value();
    loadedCountry_ = ui->CountryComboBox->currentIndex();
    loadedDate_ = ui->DateTimePicker->date();
}

void TEditPersonForm::StoreFields(CQelPerson& person) const
{
    person.SetFirstName(ui->FirstNameEdit->text().toStdString());
    person.SetLastName(ui->LastNameEdit->text().toStdString());
    person.SetAdditionalInfo(ui->AddInfoMemo->toPlainText().toStdString());
    person.SetStreetAddress(ui->AddressEdit->text().toStdString());
    person.SetTown(ui->TownEdit->text().toStdString());
    person.SetPostCode(ui->PostCodeEdit->text().toStdString());
    person.SetPhone(ui->PhoneEdit->text().toStdString());
    person.SetEMail(ui->EmailEdit->text().toStdString());
    // Always written in upper case, whatever case was loaded.
    person.SetSex(ui->FemaleRadioButton->isChecked() ? "F" : "M");

    // The date is rewritten only when the picker moved, and the day count then gets
    // kPickerTimeOfDay added.
    if (ui->DateTimePicker->date() != loadedDate_)
        person.SetDateOfBirth(DateToDayCount(ui->DateTimePicker->date()) + kPickerTimeOfDay);
    if (ui->CountryComboBox->currentIndex() != loadedCountry_)
        person.SetCountry(ui->CountryComboBox->currentText().toStdString());

    // The inches box counts only in imperial mode, where it is visible.
    const bool heightChanged = ui->HeightUpDown->value() != loadedHeight_ ||
                               (!metric_ && ui->InchUpDown->value() != loadedInches_);
    const bool weightChanged = ui->WeightUpDown->value() != loadedWeight_;
    if (metric_) {
        if (heightChanged)
            person.SetHeight(ui->HeightUpDown->value());
        if (weightChanged)
            person.SetWeight(ui->WeightUpDown->value() * 1000);
    } else {
        if (heightChanged)
            person.SetHeight(conversions_.FeetInchesToCm(ui->HeightUpDown->value(), ui->InchUpDown->value()));
        if (weightChanged) {
            // To the nearest half kilogram.
            const double kilograms = ui->WeightUpDown->value() * (kGramsPerPound / 1000.0);
            // Worked example: 160 lb gives 72.64 kg; (72.64 + 0.25) × 2 = 145.78, truncated to
            // 145, times 500 is 72500 g.
            person.SetWeight(static_cast<std::int32_t>(std::trunc((kilograms + 0.25) * 2.0)) * 500);
        }
    }
}

void TEditPersonForm::OKBitBtnClick()
{
    // Only the two names are checked. If either is empty, a notice is shown and the dialog stays
    // open with its edits.
    if (ui->FirstNameEdit->text().isEmpty() || ui->LastNameEdit->text().isEmpty()) {
        Notice notice;
        notice.text = "Please enter both first and last name.";
        notice.icon = NoticeIcon::Information;
        Notifier().Show(notice);
        return;
    }
    accept();
}

void TEditPersonForm::MailBitBtnClick()
{
    // Uses the address as it is typed now, whether saved or not.
    SendMailTo(ui->EmailEdit->text());
}
