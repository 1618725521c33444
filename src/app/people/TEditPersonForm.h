#pragma once

#include <QDate>
#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CQelConversions.h"
#include "CQelPerson.h"

namespace Ui {
class TEditPersonForm;
}

// "Person Information": name, address, contact and body of a person, height
// and weight in metric or imperial units by the settings (fixed for the
// dialog's life). Values the user leaves alone are stored back exactly as
// they were loaded: the unit conversions lose grams and millimetres, and a
// country that is not in the list must not be wiped by an edit elsewhere.
class TEditPersonForm : public QDialog {
    Q_OBJECT
public:
    // The time of day the date picker holds from its design; a date the
    // user picks is stored with it.
    static constexpr double kPickerTimeOfDay = 0.1768171181;

    // The country names in list order; metric: the display units.
    TEditPersonForm(QWidget* owner, bool metric, const std::vector<std::string>& countryNames);
    ~TEditPersonForm() override;

    void LoadFields(const CQelPerson& person);
    void StoreFields(CQelPerson& person) const;

private:
    void FillCountries(const std::vector<std::string>& names);
    void ShowMetricUnits();
    void ShowImperialUnits();
    void OKBitBtnClick();
    void MailBitBtnClick();

    std::unique_ptr<Ui::TEditPersonForm> ui;
    CQelConversions conversions_;
    bool metric_ = true;
    // What LoadFields showed, to tell the user's changes from the rest.
    int loadedHeight_ = 0;
    int loadedInches_ = 0;
    int loadedWeight_ = 0;
    int loadedCountry_ = -1;
    QDate loadedDate_;
};
