/*
 * A fixed-size progress window with one bar, number 0. Its owner sets the maximum and steps the
 * bar once per unit of work. Each call repaints at once, because no event loop runs between the
 * steps.
 */
#include "TDBProgressForm.h"

#include <QCoreApplication>

#include "ui_TDBProgressForm.h"

TDBProgressForm::TDBProgressForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::TDBProgressForm>())
{
    ui_->setupUi(this);
    // Fixes the size laid out by the form, so the window cannot be resized.
    setFixedSize(size());
}

TDBProgressForm::~TDBProgressForm() = default;

void TDBProgressForm::SetMax(int bar, int maximum)
{
    if (bar == 0)
        ui_->MachineProgressBar->setMaximum(maximum);
    Refresh();
}

void TDBProgressForm::StepIt(int bar)
{
    if (bar == 0)
        ui_->MachineProgressBar->setValue(ui_->MachineProgressBar->value() + 1);
    Refresh();
    // The window paints while the data is being written; the user's input
    // waits until the work is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TDBProgressForm::Position() const
{
    return ui_->MachineProgressBar->value();
}

int TDBProgressForm::Maximum() const
{
    return ui_->MachineProgressBar->maximum();
}

void TDBProgressForm::Refresh()
{
    ui_->MachineProgressBar->repaint();
    repaint();
}
