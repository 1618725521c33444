#pragma once

#include <string>

// The settings dialogs reach the preferred country and the metric flag
// through these; an error is shown to the user and the dialog goes on.
namespace DBTools {

std::string ReadPreferredCountry(); // empty after an error
void SetPreferredCountry(const std::string& storedName);
void SetSIPreferred(bool metric);

} // namespace DBTools
