#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class CQelBDataManager;

namespace Ui {
class TDBConvertForm;
}

// "Database Conversion": chooses the folder of the older database and what
// to take from it, then serves as the import's progress window.
class TDBConvertForm : public QDialog {
    Q_OBJECT

public:
    explicit TDBConvertForm(QWidget* owner);
    ~TDBConvertForm() override;

    // The older generation's default folder, with its trailing separator.
    static QString DefaultFolder();

    void SetProgressText(const std::string& text);
    void SetProgress(int position, int maximum);

    // The folder the import reads: the folder text when it names a folder,
    // else its part up to the last separator.
    QString Folder() const;
    bool WithTests() const;

    // After the dialog closed with OK: shows itself as the progress window,
    // keeping every other window from input, and runs the import into the
    // manager's database. True when the import reports success.
    bool RunImport(CQelBDataManager& manager);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void DirButtonClick();
    void GroupsCheckBoxClick();
    void OtherCheckBoxClick();

private:
    std::unique_ptr<Ui::TDBConvertForm> ui_;
    QString folder_;
};
