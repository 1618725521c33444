#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QTabWidget;

namespace Ui {
class TDBSettingsForm;
}

// "Database Settings": the display units and the default country of new
// persons. Only the program's Settings dialog uses it, as its base.
class TDBSettingsForm : public QDialog {
    Q_OBJECT

public:
    explicit TDBSettingsForm(QWidget* owner);
    ~TDBSettingsForm() override;

protected:
    QTabWidget& Pages();
    // 0 for SI, 1 for U.S.
    int UnitsIndex() const;
    void SetUnitsIndex(int index);
    QComboBox& CountryBox();

    // Enter in the control moves the focus on instead of closing the dialog.
    void PassEnterOn(QWidget& control);

protected slots:
    // Stores the country and the metric flag; the Settings dialog stores the
    // rest first.
    virtual void BitBtn1Click();

private:
    std::unique_ptr<Ui::TDBSettingsForm> ui_;
};
