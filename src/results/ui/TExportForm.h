#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QFileDialog;
class QRadioButton;

namespace Ui {
class TExportForm;
}

// "Select Destination": the clipboard or one of the file kinds; for a file
// the save dialog asks for the name before the form closes with OK.
class TExportForm : public QDialog {
    Q_OBJECT

public:
    // The save dialog opens in `folder`, or in the user's documents folder
    // when none is given.
    TExportForm(QWidget* owner, const QString& defaultFileName, const QString& folder = {});
    ~TExportForm() override;

    // The items offered, in order, and the selected one (-1 for none).
    QStringList Items() const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    // Removes an item; the items after it move up by one.
    void DeleteItem(int index);

    // The file the save dialog gave; empty for the clipboard.
    QString FileName() const { return fileName_; }

    // Sets up a dialog that saves ".xls" files, proposing `fileName` in
    // `folder` (the user's documents folder when empty, never the program's
    // working folder). An existing file is not questioned: the export picks
    // a free name.
    static void PrepareSaveDialog(QFileDialog& dialog, const QString& fileName, const QString& folder = {});
    // The file a save dialog prepared so was closed with: a name that does
    // not end in ".xls" gets it, also a name whose date ends in ".2026".
    static QString ChosenFile(const QFileDialog& dialog);
    // Where a save dialog opens when no folder was used before: the user's
    // documents folder, or the home folder when there is none.
    static QString DocumentsFolder();

private slots:
    void BitBtn1Click();

private:
    std::unique_ptr<Ui::TExportForm> ui_;
    std::vector<QRadioButton*> items_;
    QFileDialog* SaveDialog;
    QString fileName_;
};
