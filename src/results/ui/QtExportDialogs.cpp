#include "QtExportDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "TExportForm.h"

std::optional<ExportDestination> QtExportDialogs::ChooseDestination(
    const std::string& defaultFileName, bool allowExtended, bool allowRaw)
{
    // Modal to the window the user is in, so a result window that stays on
    // top cannot hide it.
    TExportForm form(QApplication::activeWindow(), QString::fromStdString(defaultFileName), lastFolder_);
    // The raw item goes first, so that the extended item still has its index.
    if (!allowRaw)
        form.DeleteItem(ExportDestination::kRawDataFile);
    if (!allowExtended)
        form.DeleteItem(ExportDestination::kExtendedFile);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    Remember(form.FileName());
    return ExportDestination{form.ItemIndex(), form.FileName().toStdString()};
}

std::optional<std::string> QtExportDialogs::ChooseSaveFile(const std::string& defaultFileName)
{
    QFileDialog dialog(QApplication::activeWindow());
    TExportForm::PrepareSaveDialog(dialog, QString::fromStdString(defaultFileName), lastFolder_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString file = TExportForm::ChosenFile(dialog);
    Remember(file);
    return file.toStdString();
}

void QtExportDialogs::Remember(const QString& file)
{
    if (!file.isEmpty())
        lastFolder_ = QFileInfo(file).absolutePath();
}
