/*
 * Keeps the log twice, as strings for copying and exporting and as text in the memo for showing;
 * the buttons copy, export or clear it.
 */
#include "TDataLoggerForm.h"

#include "DataExporter.h"
#include "QtClipboard.h"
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
    // The two copies stay in step only because every change goes through AddLine or ClearLog.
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
        // Lines "a" and "b" give "a" CR LF "b" CR LF; an empty list gives an empty string.
        text += "\r\n";
    }
    return text;
}

void TDataLoggerForm::CopyButtonClick()
{
    // The clipboard is emptied before the log text is set.
    QtClipboard clipboard;
    clipboard.Clear();
    clipboard.SetText(LogText());
}

void TDataLoggerForm::ExportButtonClick()
{
    // The result windows' save routine: the same dialog, the ".xls" added
    // to any name without it, and a failed write keeps the old file whole.
    DataExporter::SaveTextToFile(saveDialogs_, {}, LogText());
}

void TDataLoggerForm::ClearButtonClick()
{
    ClearLog();
}
