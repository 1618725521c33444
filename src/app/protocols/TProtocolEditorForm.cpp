/*
 * Edits a protocol in a working copy: the constructor copies the given protocol, or starts from a
 * default one when it is null. Bouts live in a BoutListModel fed by a BrakeWeightEntry, and Add,
 * Remove and Update keep the list, the count label and the buttons in step. Save runs its checks
 * in order: reserved creator, storable text, then confirmation for a protocol with tests. It then
 * copies the widgets into the copy and updates the original or adds a new record through the data
 * manager. The dialog is accepted only when that write succeeds.
 */
#include "TProtocolEditorForm.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRadioButton>

#include "BoutListModel.h"
#include "BrakeWeightEntry.h"
#include "CQelBDataManager.h"
#include "CodePageGuard.h"
#include "RadioGroup.h"
#include "TEditBoutForm.h"
#include "UserNotification.h"
#include "ui_TProtocolEditorForm.h"

namespace {
constexpr const char* kReservedCreatorText =
    "Creator name \"Korvel\" is reserved for default protocols. Please use another creator name.";
constexpr const char* kModifyUsedProtocolQuestion =
    "Are you sure that you want to modify a protocol that has existing tests in the database?";
constexpr int kBoutColumnWidth = 60;
constexpr int kWeightColumnWidth = 160;
} // namespace

// Returns CQelBDataManager's single instance.
CQelBDataManager& TProtocolEditorForm::DefaultDataManager()
{
    return CQelBDataManager::Instance();
}

// original_ stays the caller's record and names it for UpdateProtocol; all edits go to the copy
// protocol_.
TProtocolEditorForm::TProtocolEditorForm(QWidget* owner, CQelProtocol* protocol, CQelBDataManager& dataManager)
    : QDialog(owner),
      ui_(std::make_unique<Ui::TProtocolEditorForm>()),
      dataManager_(dataManager),
      original_(protocol),
      protocol_(protocol != nullptr ? *protocol : CQelProtocol())
{
    ui_->setupUi(this);
    bouts_ = new BoutListModel(this);
    ui_->BoutListView->setModel(bouts_);
    ui_->BoutListView->header()->setStretchLastSection(false);
    ui_->BoutListView->setColumnWidth(0, kBoutColumnWidth);
    ui_->BoutListView->setColumnWidth(1, kWeightColumnWidth);
    // The list is kept at least as wide as both fixed columns plus the frame on either side: 60 +
    // 160 + 2 × 1 = 222 pixels with a one-pixel frame.
    ui_->BoutListView->setMinimumWidth(kBoutColumnWidth + kWeightColumnWidth + 2 * ui_->BoutListView->frameWidth());
    // Add is the entry's confirm button, so it is disabled while the percentage text is
    // unreadable.
    entry_ = new BrakeWeightEntry({ui_->WeightTypeLabel, ui_->WorkloadUpDown, ui_->GramUpDown, ui_->GramLabel,
                                   ui_->PercentageUpDown, ui_->AddBitBtn},
                                  this);

    connect(ui_->NameEdit, &QLineEdit::textChanged, this, &TProtocolEditorForm::NameEditChange);
    for (QRadioButton* item : ui_->WeightRadioGroup->findChildren<QRadioButton*>())
        connect(item, &QRadioButton::clicked, this, &TProtocolEditorForm::WeightRadioGroupClick);
    connect(ui_->AddBitBtn, &QPushButton::clicked, this, &TProtocolEditorForm::AddBitBtnClick);
    connect(ui_->RemoveBitBtn, &QPushButton::clicked, this, &TProtocolEditorForm::RemoveBitBtnClick);
    connect(ui_->UpdateBitBtn, &QPushButton::clicked, this, &TProtocolEditorForm::UpdateBitBtnClick);
    connect(ui_->BoutListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TProtocolEditorForm::BoutListViewSelectItem);
    connect(ui_->RestDurationUpDown, &UpDownEdit::Changing, this,
            &TProtocolEditorForm::RestDurationUpDownChangingEx);
    connect(ui_->SaveBitBtn, &QPushButton::clicked, this, &TProtocolEditorForm::SaveBitBtnClick);
    connect(ui_->CloseBitBtn, &QPushButton::clicked, this, &QDialog::reject);

    // A new protocol keeps the widgets' initial values; only an existing one is loaded.
    if (protocol != nullptr)
        LoadProtocol(protocol_);
}

TProtocolEditorForm::~TProtocolEditorForm() = default;

void TProtocolEditorForm::LoadProtocol(const CQelProtocol& protocol)
{
    ui_->NameEdit->setText(QString::fromStdString(protocol.GetName()));
    ui_->CreatorEdit->setText(QString::fromStdString(protocol.GetCreator()));
    ui_->InfoMemo->setPlainText(QString::fromStdString(protocol.GetInformation()));
    SetRadioGroupItemIndex(*ui_->WeightRadioGroup, protocol.GetBrakeType());
    ui_->DurationUpDown->SetPosition(protocol.GetWorkTime());
    ui_->RestDurationUpDown->SetPosition(protocol.GetRestTime());
    ui_->RestPedalCheckBox->setChecked(protocol.GetRestType() != 0);
    SetRadioGroupItemIndex(*ui_->StartTimerRadioGroup, protocol.GetStartType());
    ui_->RpmUpDown->SetPosition(protocol.GetRPMForAutoStart());
    bouts_->SetWeights(protocol.GetBrakeWeights());
    UpdateCount();
    // Called directly so that the entry fields and the list caption follow the loaded brake type.
    WeightRadioGroupClick();
    UpdateSaveButton();
}

void TProtocolEditorForm::NameEditChange()
{
    UpdateSaveButton();
}

void TProtocolEditorForm::UpdateSaveButton()
{
    // Saving needs a name and at least one bout.
    ui_->SaveBitBtn->setEnabled(!ui_->NameEdit->text().isEmpty() && bouts_->rowCount() > 0);
}

void TProtocolEditorForm::UpdateCount()
{
    ui_->CountLabel->setText(QString::number(bouts_->rowCount()));
}

int TProtocolEditorForm::SelectedRow() const
{
    const QModelIndexList rows = ui_->BoutListView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TProtocolEditorForm::WeightRadioGroupClick()
{
    const int brakeType = RadioGroupItemIndex(*ui_->WeightRadioGroup);
    entry_->SetBrakeType(brakeType);
    bouts_->SetBrakeType(brakeType);
}

void TProtocolEditorForm::AddBitBtnClick()
{
    bouts_->Append(entry_->Value());
    UpdateSaveButton();
    UpdateCount();
}

void TProtocolEditorForm::RemoveBitBtnClick()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    bouts_->Remove(row);
    UpdateSaveButton();
    // Remove resets the model, so the old selection would point at a renumbered row. The selection
    // is dropped, and the buttons are then set from the empty selection.
    ui_->BoutListView->selectionModel()->clearSelection();
    BoutListViewSelectItem(); // the list was laid out anew without a word
    UpdateCount();
}

void TProtocolEditorForm::UpdateBitBtnClick()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // The dialog gets the brake type chosen now, so its units match the list; on Cancel the row
    // stays as it was.
    TEditBoutForm dialog(this, RadioGroupItemIndex(*ui_->WeightRadioGroup));
    if (dialog.exec() == QDialog::Accepted)
        bouts_->Replace(row, dialog.Value());
}

void TProtocolEditorForm::BoutListViewSelectItem()
{
    const bool selected = SelectedRow() >= 0;
    ui_->RemoveBitBtn->setEnabled(selected);
    ui_->UpdateBitBtn->setEnabled(selected);
}

void TProtocolEditorForm::RestDurationUpDownChangingEx(int position)
{
    // The rest pedal option is enabled only with a rest duration of at least 1.
    ui_->RestPedalCheckBox->setEnabled(position >= 1);
}

bool TProtocolEditorForm::TextsCanBeStored()
{
    const std::pair<const char*, QString> fields[] = {
        {"name", ui_->NameEdit->text()},
        {"creator", ui_->CreatorEdit->text()},
        {"information", ui_->InfoMemo->toPlainText()},
    };
    // Fields are checked in order; the first one holding a character that cannot be stored is
    // named, and the save stops.
    for (const auto& [field, text] : fields) {
        if (!CodePageGuard::FirstUnstorable(text).isEmpty()) {
            ShowMessage(std::string("The ") + field +
                        " holds a character that the database cannot store. Please remove it.");
            return false;
        }
    }
    return true;
}

void TProtocolEditorForm::SaveBitBtnClick()
{
    // Compared exactly, letter case included, before any other check.
    if (ui_->CreatorEdit->text() == QLatin1String(kReservedCreator)) {
        ShowMessage(kReservedCreatorText);
        return;
    }
    if (!TextsCanBeStored())
        return;
    // Only an existing protocol with stored tests asks; any answer but Ok cancels the save with
    // nothing written.
    if (original_ != nullptr && dataManager_.CountProtocolTests(*original_) > 0) {
        Question question;
        question.text = kModifyUsedProtocolQuestion;
        question.buttons = QuestionButtons::OkCancel;
        question.defaultAnswer = Answer::Cancel;
        question.icon = NoticeIcon::None;
        if (Notifier().Ask(question) != Answer::Ok)
            return;
    }

    // The working copy is filled only after every check has passed.
    protocol_.SetName(ui_->NameEdit->text().toStdString());
    protocol_.SetCreator(ui_->CreatorEdit->text().toStdString());
    protocol_.SetInformation(ui_->InfoMemo->toPlainText().toStdString());
    protocol_.SetBrakeType(RadioGroupItemIndex(*ui_->WeightRadioGroup));
    protocol_.SetBrakeWeights(bouts_->Weights());
    protocol_.SetWorkTime(ui_->DurationUpDown->Position());
    protocol_.SetRestTime(ui_->RestDurationUpDown->Position());
    protocol_.SetRestType(ui_->RestPedalCheckBox->isChecked() ? 1 : 0);
    protocol_.SetStartType(RadioGroupItemIndex(*ui_->StartTimerRadioGroup));
    protocol_.SetRPMForAutoStart(ui_->RpmUpDown->Position());

    // A failed write was shown by the data manager; the dialog stays open
    // with the edits, and the cached record stays as stored.
    if (original_ != nullptr) {
        if (!dataManager_.UpdateProtocol(*original_, protocol_))
            return;
        // saved_ then points at the updated original record.
        saved_ = original_;
    } else {
        // A null result from AddProtocol is treated as a failed add.
        saved_ = dataManager_.AddProtocol(protocol_);
        if (saved_ == nullptr)
            return;
    }
    accept();
}
