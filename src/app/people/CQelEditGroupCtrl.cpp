/*
 * Reuses one group dialog: Run copies the group in, waits modally and copies back only on
 * acceptance.
 */
#include "CQelEditGroupCtrl.h"

#include "TEditGroupForm.h"

CQelEditGroupCtrl::CQelEditGroupCtrl() : form_(std::make_unique<TEditGroupForm>()) {}

CQelEditGroupCtrl::~CQelEditGroupCtrl() = default;

bool CQelEditGroupCtrl::Run(CQelGroup* group)
{
    if (group == nullptr)
        return false;
    form_->LoadFields(*group);
    if (form_->exec() != QDialog::Accepted)
        return false;
    form_->StoreFields(*group);
    return true;
}
