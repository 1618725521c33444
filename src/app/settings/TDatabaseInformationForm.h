#pragma once

#include <QDialog>

#include <filesystem>
#include <memory>

class CaQelDatabase;

namespace Ui {
class TDatabaseInformationForm;
}

// "Database Information": where the working database lies, the engine's
// version, the file's size and whether it is encrypted.
class TDatabaseInformationForm : public QDialog {
    Q_OBJECT

public:
    // Null shows the rows with empty values.
    TDatabaseInformationForm(QWidget* owner, const CaQelDatabase* database);
    ~TDatabaseInformationForm() override;

    // "n bytes" below 1024, else whole kilobytes rounded down ("14 KB");
    // empty when the file's status cannot be read.
    static QString FileSizeText(const std::filesystem::path& file);

private:
    std::unique_ptr<Ui::TDatabaseInformationForm> ui_;
};
