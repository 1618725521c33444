#include "CQelEditPersonCtrl.h"

#include "DBLMapper.h"
#include "Settings.h"
#include "TEditPersonForm.h"

namespace {
constexpr std::int32_t kNewHeight = 175;     // cm
constexpr std::int32_t kNewWeight = 70000;   // g
// 1 January 1970 at the date picker's time of day, as every copy of the
// program stores it: files are matched person by person on the exact value.
constexpr double kNewDateOfBirth = 25569.0 + TEditPersonForm::kPickerTimeOfDay;
} // namespace

CQelEditPersonCtrl::CQelEditPersonCtrl()
    : form_(std::make_unique<TEditPersonForm>(nullptr, IsMetric(), GetCountryNames()))
{
}

CQelEditPersonCtrl::~CQelEditPersonCtrl() = default;

bool CQelEditPersonCtrl::Run(CQelPerson* person, bool isNew)
{
    if (person == nullptr)
        return false;
    if (isNew) {
        person->SetHeight(kNewHeight);
        person->SetWeight(kNewWeight);
        person->SetDateOfBirth(kNewDateOfBirth);
        person->SetCountry(DBLMapper::Instance().GetDisplayName(Settings::Instance().GetCountry()));
    }
    form_->LoadFields(*person);
    if (form_->exec() != QDialog::Accepted)
        return false;
    form_->StoreFields(*person);
    return true;
}

std::vector<std::string> CQelEditPersonCtrl::GetCountryNames() const
{
    return DBLMapper::Instance().GetDisplayNames();
}

bool CQelEditPersonCtrl::IsMetric() const
{
    return Settings::Instance().GetSI() == 1;
}
