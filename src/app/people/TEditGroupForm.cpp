/*
 * Dialog for a group's name, notes and contact: LoadFields fills the widgets from a group,
 * StoreFields writes every field back, and the caller decides by the exec result whether to store.
 * OK and Cancel only close the dialog through accept or reject; the mail button sends to whatever
 * address is typed now.
 */
#include "TEditGroupForm.h"

#include "ui_TEditGroupForm.h"

#include <QStyle>

#include "CodePageGuard.h"
#include "MailTo.h"

TEditGroupForm::TEditGroupForm(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TEditGroupForm>())
{
    ui->setupUi(this);
    // A fixed-size dialog with title bar, system menu and close button, but no minimize or
    // maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    for (QLineEdit* edit : {ui->NameEdit, ui->FNameEdit, ui->LNameEdit, ui->PhoneEdit, ui->EMailEdit})
        CodePageGuard::Install(*edit);
    CodePageGuard::Install(*ui->AddInfoMemo);
    ui->MailBitBtn->setIcon(style()->standardIcon(QStyle::SP_CommandLink));
    ui->OKBitBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ui->CancelBitBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(ui->MailBitBtn, &QAbstractButton::clicked, this, &TEditGroupForm::MailBitBtnClick);
    connect(ui->OKBitBtn, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(ui->CancelBitBtn, &QAbstractButton::clicked, this, &QDialog::reject);
}

TEditGroupForm::~TEditGroupForm() = default;

void TEditGroupForm::LoadFields(const CQelGroup& group)
{
    ui->NameEdit->setText(QString::fromStdString(group.GetName()));
    ui->AddInfoMemo->setPlainText(QString::fromStdString(group.GetAdditionalInfo()));
    ui->FNameEdit->setText(QString::fromStdString(group.GetContactFirstName()));
    ui->LNameEdit->setText(QString::fromStdString(group.GetContactLastName()));
    ui->PhoneEdit->setText(QString::fromStdString(group.GetContactPhone()));
    ui->EMailEdit->setText(QString::fromStdString(group.GetContactEmail()));
}

// Overwrites all six fields, changed or not; toStdString stores the text as UTF-8.
void TEditGroupForm::StoreFields(CQelGroup& group) const
{
    group.SetName(ui->NameEdit->text().toStdString());
    group.SetAdditionalInfo(ui->AddInfoMemo->toPlainText().toStdString());
    group.SetContactFirstName(ui->FNameEdit->text().toStdString());
    group.SetContactLastName(ui->LNameEdit->text().toStdString());
    group.SetContactPhone(ui->PhoneEdit->text().toStdString());
    group.SetContactEmail(ui->EMailEdit->text().toStdString());
}

void TEditGroupForm::MailBitBtnClick()
{
    // Uses the field's current text, not the group's stored address, so an unsaved edit is what
    // gets mailed to.
    SendMailTo(ui->EMailEdit->text());
}
