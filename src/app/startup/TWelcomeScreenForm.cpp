#include "TWelcomeScreenForm.h"

#include <QUrl>

#include "ErgometerPicture.h"
#include "FixedDialogSize.h"
#include "LinkLabel.h"
#include "Settings.h"
#include "StaysOnTop.h"
#include "TAboutBoxForm.h"
#include "ui_TWelcomeScreenForm.h"

TWelcomeScreenForm::TWelcomeScreenForm(QWidget* owner, Settings& settings)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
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
    StaysOnTop::Keep(*this);
    // A single border: the size its content asks for, which the user does
    // not change; in the middle of the screen, not where a plain window of
    // the main window's would open.
    FixDialogSize(*this);
    CentreOnScreen(*this);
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
