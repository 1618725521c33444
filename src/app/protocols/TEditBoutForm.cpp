/*
 * Puts a BrakeWeightEntry over the dialog's fields with OK as its confirm button, so unreadable
 * percentage text disables OK; Value passes the entry's reading through.
 */
#include "TEditBoutForm.h"

#include "BrakeWeightEntry.h"
#include "ui_TEditBoutForm.h"

TEditBoutForm::TEditBoutForm(QWidget* owner, std::int32_t brakeType)
    : QDialog(owner), ui_(std::make_unique<Ui::TEditBoutForm>())
{
    ui_->setupUi(this);
    entry_ = new BrakeWeightEntry({ui_->WeightTypeLabel, ui_->WorkloadUpDown, ui_->GramUpDown, ui_->GramLabel,
                                   ui_->PercentageUpDown, ui_->OKBitBtn},
                                  this);
    // Overrides the kilogram layout the entry starts in.
    entry_->SetBrakeType(brakeType);
    connect(ui_->OKBitBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TEditBoutForm::~TEditBoutForm() = default;

double TEditBoutForm::Value() const
{
    return entry_->Value();
}
