#include "TDataLoggerForm.h"

#include <QFileDialog>

#include "AtomicFile.h"
#include "QtClipboard.h"
#include "UserNotification.h"
#include "Windows1252.h"
#include "ui_TDataLoggerForm.h"

TDataLoggerForm::TDataLoggerForm(QWidget* owner)
    : QWidget(owner, Qt::Window), ui_(std::make_unique<Ui::TDataLoggerForm>())
{
    ui_->setupUi(this);
    connect(ui_->CopyButton, &QPushButton::clicked, this, &TDataLoggerForm::CopyButtonClick);
    connect(ui_->ExportButton, &QPushButton::clicked, this, &TDataLoggerForm::ExportButtonClick);
    connect(ui_->ClearButton, &QPushButton::clicked, this, &TDataLoggerForm::ClearButtonClick);
}

TDataLoggerForm::~TDataLoggerForm() = default;

void TDataLoggerForm::AddLine(const std::string& text)
{
    lines_.push_back(text);
    ui_->DebugMemo->appendPlainText(QString::fromStdString(text));
}

void TDataLoggerForm::ClearLog()
{
    lines_.clear();
    ui_->DebugMemo->clear();
}

std::string TDataLoggerForm::LogText() const
{
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void TDataLoggerForm::CopyButtonClick()
{
    QtClipboard clipboard;
    clipboard.Clear();
    clipboard.SetText(LogText());
}

void TDataLoggerForm::ExportButtonClick()
{
    QFileDialog dialog(this);
    dialog.setObjectName("SaveDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter("Excel files (*.xls)");
    dialog.setDefaultSuffix("xls");
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.selectedFiles().value(0);
    if (name.isEmpty())
        return;
    // Through a file beside it: a failed write keeps the old file whole.
    if (!AtomicFile::Replace(name.toStdString(), Windows1252::FromUtf8(LogText())))
        ShowMessage("Error while making the export!");
}

void TDataLoggerForm::ClearButtonClick()
{
    ClearLog();
}
