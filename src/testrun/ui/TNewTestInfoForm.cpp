#include "TNewTestInfoForm.h"

#include "CodePageGuard.h"
#include "EnterMovesOn.h"
#include "FixedDialogSize.h"
#include "ui_TNewTestInfoForm.h"

TNewTestInfoForm::TNewTestInfoForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(new Ui::TNewTestInfoForm)
{
    ui->setupUi(this);
    ui->SupervisorEdit->setMaxLength(kSupervisorLimit);
    // Enter in either field moves on, so the information takes no line breaks.
    EnterMovesOn::Install(*ui->SupervisorEdit, [this] { focusNextChild(); });
    EnterMovesOn::Install(*ui->AdditionalInfoMemo, [this] { focusNextChild(); });
    connect(ui->AdditionalInfoMemo, &QPlainTextEdit::textChanged, this, &TNewTestInfoForm::AdditionalInfoChanged);
    // After the length cut, so the guard keeps the text as cut.
    CodePageGuard::Install(*ui->SupervisorEdit);
    CodePageGuard::Install(*ui->AdditionalInfoMemo);
    connect(ui->OkBitBtn, &QPushButton::clicked, this, &QDialog::accept);
    FixDialogSize(*this);
}

TNewTestInfoForm::~TNewTestInfoForm() = default;

std::string TNewTestInfoForm::GetSupervisor() const
{
    return ui->SupervisorEdit->text().toStdString();
}

std::string TNewTestInfoForm::GetAdditionalInfo() const
{
    return ui->AdditionalInfoMemo->toPlainText().toStdString();
}

void TNewTestInfoForm::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TNewTestInfoForm::FormShow()
{
    ui->SupervisorEdit->clear();
    ui->AdditionalInfoMemo->clear();
}

// The memo has no length limit of its own; a longer paste is cut.
void TNewTestInfoForm::AdditionalInfoChanged()
{
    QPlainTextEdit& memo = *ui->AdditionalInfoMemo;
    const QString text = memo.toPlainText();
    if (text.size() <= kAdditionalInfoLimit)
        return;
    const QSignalBlocker block(memo);
    memo.setPlainText(text.left(kAdditionalInfoLimit));
    memo.moveCursor(QTextCursor::End);
}
