/*
 * A fixed-size dialog that offers the export destinations as radio buttons and, for a file, asks
 * for its name before closing. The buttons are kept in items_, whose positions are the indexes the
 * public methods use. OK first reads the checked position: the clipboard accepts at once, and a
 * file kind runs the save dialog made in the constructor before accepting. The static helpers
 * prepare and read any QFileDialog in the same way, so other exports can share the folder rule and
 * the ".xls" ending.
 */
#include "TExportForm.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRadioButton>
#include <QStandardPaths>

#include "ExportDialogs.h"
#include "FixedDialogSize.h"
#include "ui_TExportForm.h"

namespace {

// Holds the leading dot; mid(1) gives the suffix without it for setDefaultSuffix.
const QString kExtension = QStringLiteral(".xls");

} // namespace

TExportForm::TExportForm(QWidget* owner, const QString& defaultFileName, const QString& folder)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TExportForm>()),
      SaveDialog(new QFileDialog(this))
{
    ui_->setupUi(this);
    // The form's size, or more where the desktop's font or the title needs
    // it; a single border, so the user does not resize it.
    FixDialogSize(*this);
    CentreOnScreen(*this);

    // ItemIndex and BitBtn1Click compare positions in this vector with ExportDestination values,
    // so this order must match them; DeleteItem moves later items up by one.
    items_ = {ui_->clipboardItem, ui_->compactFileItem, ui_->extendedFileItem,
              ui_->rawDataFileItem};
    SaveDialog->setObjectName("SaveDialog");
    // The dialog has this form as its Qt parent, so it is deleted with the form and keeps its
    // state between clicks of OK.
    PrepareSaveDialog(*SaveDialog, defaultFileName, folder);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TExportForm::BitBtn1Click);
}

TExportForm::~TExportForm() = default;

QStringList TExportForm::Items() const
{
    QStringList texts;
    for (const QRadioButton* item : items_)
        texts << item->text();
    return texts;
}

int TExportForm::ItemIndex() const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

void TExportForm::SetItemIndex(int index)
{
    if (index >= 0 && index < static_cast<int>(items_.size()))
        items_[static_cast<std::size_t>(index)]->setChecked(true);
}

void TExportForm::DeleteItem(int index)
{
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return;
    // Deleting the button also takes it off the form; the erase keeps items_ in step so indexes
    // still match the buttons shown.
    delete items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
}

void TExportForm::PrepareSaveDialog(QFileDialog& dialog, const QString& fileName, const QString& folder)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter("Excel files (*.xls)");
    dialog.setDefaultSuffix(kExtension.mid(1));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // An empty folder means none was used before.
    dialog.setDirectory(folder.isEmpty() ? DocumentsFolder() : folder);
    dialog.selectFile(fileName);
}

QString TExportForm::ChosenFile(const QFileDialog& dialog)
{
    // The dialog adds its extension only to a name without any: a title
    // that ends in a date would be saved without one.
    QString file = dialog.selectedFiles().value(0);
    // An empty selection stays empty; "results" becomes "results.xls", while "results.XLS" is kept
    // as it is because the test ignores case.
    if (!file.isEmpty() && !file.endsWith(kExtension, Qt::CaseInsensitive))
        file += kExtension;
    return file;
}

QString TExportForm::DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation can return an empty string, and the path may not exist yet; either case
    // falls back to the home folder.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void TExportForm::BitBtn1Click()
{
    // Cleared first, so a clipboard choice or a cancelled close never leaves an earlier file name
    // behind.
    fileName_.clear();
    const int index = ItemIndex();
    if (index == ExportDestination::kClipboard) {
        accept();
        return;
    }
    // No checked item (-1), a position outside the file kinds, or cancelling the save dialog all
    // reject the form.
    if (index < ExportDestination::kCompactFile || index > ExportDestination::kRawDataFile ||
        SaveDialog->exec() != QDialog::Accepted) {
        reject();
        return;
    }
    fileName_ = ChosenFile(*SaveDialog);
    accept();
}
