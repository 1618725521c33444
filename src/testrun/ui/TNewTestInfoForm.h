#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TNewTestInfoForm;
}

// Asks for the supervisor and the additional information of a test that is
// about to be stored. Both fields start empty every time it is shown; Enter
// moves on to the next control, so the information takes no line breaks.
// A character the database's code page lacks is refused as it is typed.
class TNewTestInfoForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSupervisorLimit = 49;
    static constexpr int kAdditionalInfoLimit = 239;

    explicit TNewTestInfoForm(QWidget* owner = nullptr);
    ~TNewTestInfoForm() override;

    std::string GetSupervisor() const;
    std::string GetAdditionalInfo() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void AdditionalInfoChanged();

    std::unique_ptr<Ui::TNewTestInfoForm> ui;
};
