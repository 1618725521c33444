#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "TDBSettingsForm.h"

class Settings;

namespace Ui {
class TProgramSettingsPages;
}

// "Settings": the user's program settings on the database settings' two
// pages and three of its own (user, misc, connection), saved on OK only.
class TProgramSettingsForm : public TDBSettingsForm {
    Q_OBJECT

public:
    explicit TProgramSettingsForm(QWidget* owner);
    ~TProgramSettingsForm() override;

    // The magnets a sampling variable stands for, and the sampling variable
    // of a number of magnets.
    static int MagnetsOf(double samplingRatio);
    static int SamplingVariableOf(double samplingRatio);

    // Tries COM1 to COM29 as the search button does; the numbers of the
    // ports that open and take the line settings.
    static std::vector<int> SearchPorts(const std::function<void(int)>& progress);

protected slots:
    void BitBtn1Click() override;

private slots:
    void MagnetUpDownClick(int magnets);
    void SearchSerialButtonClick();
    void SpeedButton1Click();

private:
    void ShowSamplingRatio();
    void ShowInertia();

    std::unique_ptr<Ui::TProgramSettingsPages> pages_;
    Settings* settings_;
    double samplingRatio_ = 0;
};
