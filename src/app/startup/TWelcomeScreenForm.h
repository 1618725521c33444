#pragma once

#include <QWidget>

#include <memory>

class Settings;

namespace Ui {
class TWelcomeScreenForm;
}

// "Welcome Screen": first steps for a new user, shown at start while the
// settings ask for it; the user can switch it off for good.
class TWelcomeScreenForm : public QWidget {
    Q_OBJECT

public:
    TWelcomeScreenForm(QWidget* owner, Settings& settings);
    ~TWelcomeScreenForm() override;

private slots:
    void StartSpeedButtonClick();

private:
    std::unique_ptr<Ui::TWelcomeScreenForm> ui_;
    Settings& settings_;
};
