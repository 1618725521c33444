#include "TWelcomeScreenForm.h"

#include <QUrl>

#include "ErgometerPicture.h"
#include "LinkLabel.h"
#include "Settings.h"
#include "TAboutBoxForm.h"
#include "ui_TWelcomeScreenForm.h"

TWelcomeScreenForm::TWelcomeScreenForm(QWidget* owner, Settings& settings)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      ui_(std::make_unique<Ui::TWelcomeScreenForm>()),
      settings_(settings)
{
    ui_->setupUi(this);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // The link follows its sentence a blank's width on, as in running text.
    ui_->How1Label->setContentsMargins(0, 0, ui_->How1Label->fontMetrics().horizontalAdvance(QLatin1Char(' ')), 0);
    ui_->BikeImage->setPixmap(ErgometerPicture());
    ui_->LogoImage->setPixmap(QPixmap(":/KORVELICON.png").scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    ui_->KorvelWwwLabel->setText(TAboutBoxForm::kKorvelWww);
    LinkLabel::Make(*ui_->ManualLabel, [] { OpenProgramManual(); });
    LinkLabel::Make(*ui_->KorvelWwwLabel, [] { OpenWithDesktop(QUrl(TAboutBoxForm::kKorvelWww)); });
    connect(ui_->StartSpeedButton, &QPushButton::clicked, this, &TWelcomeScreenForm::StartSpeedButtonClick);
}

TWelcomeScreenForm::~TWelcomeScreenForm() = default;

void TWelcomeScreenForm::StartSpeedButtonClick()
{
    if (ui_->ShowCheckBox->isChecked()) {
        settings_.WelcomingScreen = false;
        settings_.Save();
    }
    close();
}
