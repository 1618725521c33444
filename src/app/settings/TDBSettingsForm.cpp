/*
 * Fills the country box with the sorted display names and selects the stored preferred country,
 * sets the units radio from the settings, and on OK stores the country and units. Subclasses reach
 * the pages, the units and the country box through the protected members.
 */
#include "TDBSettingsForm.h"

#include <QApplication>

#include <algorithm>

#include "DBLMapper.h"
#include "DBTools.h"
#include "EnterMovesOn.h"
#include "Settings.h"
#include "ui_TDBSettingsForm.h"

TDBSettingsForm::TDBSettingsForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TDBSettingsForm>())
{
    ui_->setupUi(this);
    setWindowIcon(QApplication::windowIcon());

    const DBLMapper& countries = DBLMapper::Instance();
    std::vector<std::string> names = countries.GetDisplayNames();
    // Sorted by plain char comparison of the names.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        ui_->CountryComboBox->addItem(QString::fromStdString(name));
    // An empty display name, or one that is not listed, leaves the box with no selection.
    const std::string preferred = countries.GetDisplayName(DBTools::ReadPreferredCountry());
    ui_->CountryComboBox->setCurrentIndex(
        preferred.empty() ? -1 : ui_->CountryComboBox->findText(QString::fromStdString(preferred)));

    // SI flag 1 checks SI; any other value checks U.S.
    SetUnitsIndex(Settings::Instance().GetSI() == 1 ? 0 : 1);
    PassEnterOn(*ui_->CountryComboBox);

    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TDBSettingsForm::BitBtn1Click);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TDBSettingsForm::~TDBSettingsForm() = default;

QTabWidget& TDBSettingsForm::Pages()
{
    return *ui_->PageControl1;
}

int TDBSettingsForm::UnitsIndex() const
{
    // Any state other than U.S. checked counts as SI.
    return ui_->USUnitsItem->isChecked() ? 1 : 0;
}

void TDBSettingsForm::SetUnitsIndex(int index)
{
    (index == 1 ? ui_->USUnitsItem : ui_->SIUnitsItem)->setChecked(true);
}

QComboBox& TDBSettingsForm::CountryBox()
{
    return *ui_->CountryComboBox;
}

void TDBSettingsForm::PassEnterOn(QWidget& control)
{
    // Enter moves the focus to the next child of the dialog.
    EnterMovesOn::Install(control, [this] { focusNextChild(); });
}

void TDBSettingsForm::BitBtn1Click()
{
    // A country typed by hand that names no entry of the list leaves the
    // stored country as it was.
    const std::string stored =
        DBLMapper::Instance().GetStoredName(ui_->CountryComboBox->currentText().toStdString());
    if (!stored.empty())
        DBTools::SetPreferredCountry(stored);
    // The SI flag is true exactly when SI is checked.
    DBTools::SetSIPreferred(UnitsIndex() == 0);
    accept();
}
