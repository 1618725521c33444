/*
 * Builds a read-only two-column table of attributes and values from the given database, with an
 * empty path and version when it is null. The file size is read from the path through
 * FileSizeText.
 */
#include "TDatabaseInformationForm.h"

#include <QHeaderView>
#include <QStandardItemModel>

#include <system_error>

#include "CaQelDatabase.h"
#include "ui_TDatabaseInformationForm.h"

TDatabaseInformationForm::TDatabaseInformationForm(QWidget* owner, const CaQelDatabase* database)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TDatabaseInformationForm>())
{
    ui_->setupUi(this);
    const std::string path = database ? database->GetPath() : std::string();
    // A database without a version gives empty text.
    const std::string version = database ? database->GetVersion().value_or("") : std::string();
    // Encryption reads "On" only for a database whose key is not empty.
    const bool encrypted = database && !database->GetKey().empty();
    const QString rows[][2] = {
        {"Database Physical Location", QString::fromStdString(path)},
        {"Database Version", QString::fromStdString(version)},
        {"Database File Size", FileSizeText(path)},
        {"Encryption", encrypted ? "On" : "Off"},
    };

    // The model is parented to the dialog and owns its items, so all are freed with the dialog.
    auto* model = new QStandardItemModel(0, 2, this);
    model->setHorizontalHeaderLabels({"Attribute", "Value"});
    for (const auto& row : rows) {
        auto* attribute = new QStandardItem(row[0]);
        auto* value = new QStandardItem(row[1]);
        model->appendRow({attribute, value});
    }
    ui_->GeneralInformationListView->setModel(model);
    QHeaderView& header = *ui_->GeneralInformationListView->header();
    header.setSectionsClickable(false);
    // Columns size themselves to their texts.
    header.setSectionResizeMode(QHeaderView::ResizeToContents);
}

TDatabaseInformationForm::~TDatabaseInformationForm() = default;

QString TDatabaseInformationForm::FileSizeText(const std::filesystem::path& file)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // An empty path, a missing file or any other error gives empty text.
    if (error)
        return {};
    if (size < 1024)
        return QString::number(size) + " bytes";
    // Integer division rounds down: 14335 bytes give "13 KB"; 1023 bytes stay "1023 bytes".
    return QString::number(size / 1024) + " KB";
}
