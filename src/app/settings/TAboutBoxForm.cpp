/*
 * Shows the program's icon, its file version and the two web pages as labels that open the pages
 * when clicked.
 */
#include "TAboutBoxForm.h"

#include <QUrl>

#include "FileVersion.h"
#include "LinkLabel.h"
#include "ui_TAboutBoxForm.h"

const char* const TAboutBoxForm::kKorvelWww = "https://korvel.example.org";
const char* const TAboutBoxForm::kQelWww = "https://qel.example.org";

TAboutBoxForm::TAboutBoxForm(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TAboutBoxForm>())
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The icon is taken from the program's resources.
    ui_->Image1->setPixmap(QPixmap(":/KORVELICON.png"));
    // The same text as the database's SoftwareVersion row.
    ui_->VersionLabel->setText(QString::fromStdString(FileVersion()));
    ui_->KorvelWwwLabel->setText(kKorvelWww);
    ui_->QelWwwLabel->setText(kQelWww);
    // Each label opens its page with the desktop's default handler.
    LinkLabel::Make(*ui_->KorvelWwwLabel, [] { OpenWithDesktop(QUrl(kKorvelWww)); });
    LinkLabel::Make(*ui_->QelWwwLabel, [] { OpenWithDesktop(QUrl(kQelWww)); });
    // OK only accepts; the dialog stores nothing.
    connect(ui_->OkBitBtn, &QPushButton::clicked, this, &QDialog::accept);
}

TAboutBoxForm::~TAboutBoxForm() = default;
