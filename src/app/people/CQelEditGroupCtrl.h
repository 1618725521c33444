#pragma once

#include <memory>

#include "CQelGroup.h"

class TEditGroupForm;

// Runs the group dialog for one editing action: the group's fields go into
// the dialog, and back into the same group only when the user confirms.
// Storing the group is the caller's work.
class CQelEditGroupCtrl {
public:
    CQelEditGroupCtrl();
    ~CQelEditGroupCtrl();
    CQelEditGroupCtrl(const CQelEditGroupCtrl&) = delete;
    CQelEditGroupCtrl& operator=(const CQelEditGroupCtrl&) = delete;

    // True, with the group changed, when the dialog was confirmed.
    bool Run(CQelGroup* group);

    TEditGroupForm& Form() { return *form_; }

private:
    std::unique_ptr<TEditGroupForm> form_;
};
