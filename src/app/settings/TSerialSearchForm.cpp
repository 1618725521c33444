/*
 * A progress window for the serial port search with a title bar only. The caller sets the maximum
 * once and then moves the position as each port is tried.
 */
#include "TSerialSearchForm.h"

#include "ui_TSerialSearchForm.h"

TSerialSearchForm::TSerialSearchForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::TSerialSearchForm>())
{
    ui_->setupUi(this);
}

TSerialSearchForm::~TSerialSearchForm() = default;

void TSerialSearchForm::SetMax(int maximum)
{
    ui_->ProgressBar->setMaximum(maximum);
}

void TSerialSearchForm::SetPosition(int position)
{
    ui_->ProgressBar->setValue(position);
}
