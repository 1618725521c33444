/*
 * Wraps the settings object's country and metric accessors so that an Exception is shown to the
 * user, followed by the name of the failing function, and the caller carries on.
 */
#include "DBTools.h"

#include "Exception.h"
#include "Settings.h"
#include "UserNotification.h"

namespace DBTools {
namespace {

void ShowError(const Exception& error, const char* where)
{
    ShowMessage(error.Message());
    ShowMessage(where);
}

} // namespace

std::string ReadPreferredCountry()
{
    try {
        return Settings::Instance().GetCountry();
    } catch (const Exception& error) {
        ShowError(error, "Unexpected Error in: DBTools::ReadPreferredCountry");
        return {};
    }
}

void SetPreferredCountry(const std::string& storedName)
{
    try {
        // Settings::SetCountry marks the settings changed only when the name differs, so an
        // unchanged country causes no save when the object is destroyed.
        Settings::Instance().SetCountry(storedName);
    } catch (const Exception& error) {
        ShowError(error, "Unexpected Error in: DBTools::SetPreferredCountry.");
    }
}

void SetSIPreferred(bool metric)
{
    try {
        Settings::Instance().SetSIUnits(metric);
    } catch (const Exception& error) {
        ShowError(error, "Unexpected Error in: DBTools::SetSIPreferred.");
    }
}

} // namespace DBTools
