/*
 * A dialog that picks the older database's folder and whether tests are taken along. After it
 * closes with OK, RunImport shows it again as the progress window of OldDatabaseImport. The
 * import's text and position callbacks write into its label and bar and let pending paint events
 * run.
 */
#include "TDBConvertForm.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "CQelBDataManager.h"
#include "FixedDialogSize.h"
#include "OldDatabaseImport.h"
#include "ui_TDBConvertForm.h"
#include "WaitCursor.h"

TDBConvertForm::TDBConvertForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TDBConvertForm>()),
      folder_(DefaultFolder())
{
    ui_->setupUi(this);
    ui_->DirEdit->setText(folder_);
    connect(ui_->DirButton, &QToolButton::clicked, this, &TDBConvertForm::DirButtonClick);
    connect(ui_->GroupsCheckBox, &QCheckBox::clicked, this, &TDBConvertForm::GroupsCheckBoxClick);
    connect(ui_->OtherCheckBox, &QCheckBox::clicked, this, &TDBConvertForm::OtherCheckBoxClick);
    // Convert only closes the dialog with OK; the import itself starts in RunImport.
    connect(ui_->ConvertButton, &QPushButton::clicked, this, &QDialog::accept);
    FixDialogSize(*this);
}

TDBConvertForm::~TDBConvertForm() = default;

QString TDBConvertForm::DefaultFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // An XDG_DATA_HOME that is unset, empty or relative is not used, as the XDG base directory
    // rules require; the result is then $HOME/.local/share/QelDB20/.
    if (!data.startsWith('/'))
        data = QDir::homePath() + "/.local/share";
    return data + "/QelDB20/";
}

void TDBConvertForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

void TDBConvertForm::SetProgressText(const std::string& text)
{
    ui_->ProgressLabel->setText(QString::fromStdString(text));
    ui_->ProgressLabel->repaint();
}

void TDBConvertForm::SetProgress(int position, int maximum)
{
    QProgressBar& bar = *ui_->ProgressBar;
    // QProgressBar ignores a value outside its range and resets itself when a new range excludes
    // its value, so the order depends on the direction. Example: at 90 of 100, a call with 10 of
    // 50 sets 10 and then 50; the reverse order would reset the bar, since 90 is past 50.
    if (bar.maximum() < position) {
        bar.setMaximum(maximum);
        bar.setValue(position);
    } else {
        bar.setValue(position);
        bar.setMaximum(maximum);
    }
    bar.repaint();
}

QString TDBConvertForm::Folder() const
{
    const QString text = ui_->DirEdit->text();
    // A folder typed without its trailing separator is still that folder.
    if (QFileInfo(text).isDir())
        return text.endsWith('/') ? text : text + '/';
    // "/a/old.db" gives "/a/"; text without any '/' gives an empty folder.
    return text.left(text.lastIndexOf('/') + 1);
}

bool TDBConvertForm::WithTests() const
{
    return ui_->OtherCheckBox->isChecked();
}

void TDBConvertForm::DirButtonClick()
{
    QFileDialog dialog(this, "Select old database", folder_);
    dialog.setObjectName("OpenDialog");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter("Database files (*.db)");
    dialog.setDefaultSuffix("db");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The user chooses an existing .db file, but only its folder is kept, with a trailing
    // separator.
    folder_ = QFileInfo(dialog.selectedFiles().first()).absolutePath() + '/';
    ui_->DirEdit->setText(folder_);
}

void TDBConvertForm::GroupsCheckBoxClick()
{
    // Groups are always taken, so the box cannot be cleared.
    ui_->GroupsCheckBox->setChecked(true);
}

void TDBConvertForm::OtherCheckBoxClick()
{
    // Tests are only taken together with their groups.
    if (ui_->OtherCheckBox->isChecked())
        ui_->GroupsCheckBox->setChecked(true);
}

bool TDBConvertForm::RunImport(CQelBDataManager& manager)
{
    const WaitCursor wait;
    // Nothing in the progress window can change the choices or start a second import.
    ui_->ConvertButton->setEnabled(false);
    ui_->GroupsCheckBox->setEnabled(false);
    ui_->OtherCheckBox->setEnabled(false);
    // Shown without a loop of its own, yet no other window takes input
    // while the import writes.
    setWindowModality(Qt::ApplicationModal);
    show();
    const auto repaint = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    OldDatabaseImport import(
        manager,
        [this, repaint](const std::string& text) {
            SetProgressText(text);
            repaint();
        },
        [this, repaint](int position, int maximum) {
            SetProgress(position, maximum);
            repaint();
        });
    return import.ImportOldDatabase(Folder().toStdString(), WithTests());
}
