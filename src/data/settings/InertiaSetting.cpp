/*
 * Reads and writes the [Inertia] value of settings.ini through its own IniFile, apart from the
 * Settings object. Read falls back to the default when the file cannot be loaded or the text does
 * not parse. Write loads the file first and changes only its one key, so the other sections
 * survive.
 */
#include "InertiaSetting.h"

#include <charconv>
#include <cmath>
#include <string>

#include "FlywheelInertia.h"
#include "IniFile.h"
#include "Settings.h"
#include "UserNotification.h"

namespace {

constexpr const char* kSection = "Inertia";
constexpr const char* kKey = "value";
constexpr const char* kUnreadableText = "Unable to read the value 'inertia'.";

// Either decimal separator is accepted, but not both: "0,91" reads as 0.91, while "1.000,5" is
// refused.
bool ParseReal(std::string text, float& value)
{
    if (text.find(',') != std::string::npos && text.find('.') != std::string::npos)
        return false;
    for (char& c : text) {
        if (c == ',')
            c = '.';
    }
    double number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // The whole text must parse, so an empty text or "0.91x" fails, and infinity and NaN fail too.
    if (error != std::errc() || stop != end || !std::isfinite(number))
        return false;
    value = static_cast<float>(number);
    // A finite double beyond the float range becomes infinite after the cast and is refused as
    // well.
    return std::isfinite(value);
}

} // namespace

float InertiaSetting::Read()
{
    IniFile ini(Settings::FilePath());
    if (!ini.Load()) {
        // The analysis would go on with another flywheel's inertia unseen.
        ShowMessage(kUnreadableText);
        return kDefaultFlywheelInertia;
    }
    float inertia = kDefaultFlywheelInertia;
    // A missing key yields an empty text, which fails to parse and leaves the default.
    if (ParseReal(ini.ReadString(kSection, kKey, ""), inertia))
        return inertia;
    return kDefaultFlywheelInertia;
}

bool InertiaSetting::Write(float inertia)
{
    IniFile ini(Settings::FilePath());
    // Without a loaded file nothing is written, so a file that exists but cannot be read is never
    // replaced.
    if (!ini.Load())
        return false;
    // Fifteen significant digits, as the general float text always had.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(inertia),
                                      std::chars_format::general, 15);
    ini.WriteString(kSection, kKey, std::string(text, result.ptr));
    return ini.Save();
}
