/*
 * Runs a modal file dialog filtered to .s3db files, which adds that suffix when the typed name has
 * none, and returns the first selected path.
 */
#include "DatabaseFileDialog.h"

#include <QFileDialog>

QString ChooseDatabaseFile(QWidget* parent, const QString& folder)
{
    QFileDialog dialog(parent, "Load database", folder);
    dialog.setObjectName("OpenDialog");
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter("SQLite-database files (*.s3db)");
    dialog.setDefaultSuffix("s3db");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}
