#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CQelPerson.h"

class TEditPersonForm;

// Runs the person dialog for one editing action: the person's fields go into
// the dialog, and back into the same person only when the user confirms.
// Storing the person is the caller's work.
class CQelEditPersonCtrl {
public:
    CQelEditPersonCtrl();
    ~CQelEditPersonCtrl();
    CQelEditPersonCtrl(const CQelEditPersonCtrl&) = delete;
    CQelEditPersonCtrl& operator=(const CQelEditPersonCtrl&) = delete;

    // A new person first gets the defaults of a new person (and keeps them
    // when the dialog is cancelled). True, with the person changed, when the
    // dialog was confirmed.
    bool Run(CQelPerson* person, bool isNew);

    // The shown names of the country list, in its order.
    std::vector<std::string> GetCountryNames() const;
    // True when the settings' display units are metric.
    bool IsMetric() const;

    TEditPersonForm& Form() { return *form_; }

private:
    std::unique_ptr<TEditPersonForm> form_;
};
