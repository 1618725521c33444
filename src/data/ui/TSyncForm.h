#pragma once

#include <QDialog>

#include <memory>
#include <string>

class CQelBDataManager;
class QStandardItemModel;

namespace Ui {
class TSyncForm;
}

// "Synchronize Databases": merges the current database with a target file
// chosen among the recent ones or by browsing. Import copies from the target,
// Export into it, Synchronize does both; each closes the dialog with OK,
// whether it succeeded or not, so that the caller rebuilds its views.
class TSyncForm : public QDialog {
    Q_OBJECT

public:
    TSyncForm(QWidget* owner, CQelBDataManager& current);
    // Stores the recent targets and the selection in the settings at once.
    ~TSyncForm() override;

    // The target's manager; null while no target is open.
    CQelBDataManager* Target() const { return target_.get(); }
    bool IsRunning() const { return running_; }

    // Opens the path as the target. A path in a missing folder keeps the
    // target as it was; a file that cannot be opened as a database leaves
    // none, so that no run goes to a file other than the one chosen.
    void OpenTarget(const QString& path);
    // A browsed file: the newest of at most five recent targets, selected
    // and opened.
    void AddTarget(const QString& path);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void SyncSpeedButtonClick();
    void ExportSpeedButtonClick();
    void ImportSpeedButtonClick();
    void BrowseButtonClick();
    void DBComboBoxChange(int index);

private:
    enum class Run { Import, Export, Synchronize };
    void RunDirections(Run run);
    // The run's directions, the target read again and its tree filled anew;
    // false when anything failed.
    bool CopyDirections(Run run) noexcept;
    void Copy(CQelBDataManager& sender, CQelBDataManager& receiver);
    void FillTree();
    void SetControlsEnabled(bool enabled);

    std::unique_ptr<Ui::TSyncForm> ui_;
    QStandardItemModel* tree_;
    CQelBDataManager& current_;
    std::unique_ptr<CQelBDataManager> target_;
    QString targetPath_;
    bool running_ = false;
};
