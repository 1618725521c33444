#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutBoxForm;
}

// "About Korvel Anaerobic Test Software": the program's version and where
// its distributor and developer are found on the web.
class TAboutBoxForm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBoxForm(QWidget* owner);
    ~TAboutBoxForm() override;

    // Web pages of the distributor and the developer.
    static const char* const kKorvelWww;
    static const char* const kQelWww;

private:
    std::unique_ptr<Ui::TAboutBoxForm> ui_;
};
