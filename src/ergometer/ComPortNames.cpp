/*
 * Maps a "COMn" name to a device path. A link named "com" plus n in the settings folder's
 * dosdevices comes first. Otherwise the name takes the n-th present device, listed as ttyUSB, then
 * ttyACM, then built-in ttyS ports that have a UART, each group sorted by number.
 */
#include "ComPortNames.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <utility>

#include "ProgramFolder.h"

namespace {

// n of "<prefix>n" (digits only after the prefix), or none.
std::optional<unsigned> NumberAfter(const std::string& name, const std::string& prefix, bool ignoreCase)
{
    if (name.size() <= prefix.size())
        return std::nullopt;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // Only the name is upper-cased, so the prefix must be given in capitals: "com3" matches
        // "COM", but "ttyusb0" does not match "ttyUSB".
        if ((ignoreCase ? std::toupper(c) : c) != static_cast<unsigned char>(prefix[i]))
            return std::nullopt;
    }
    unsigned number = 0;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data() + prefix.size(), end, number);
    // from_chars must take every remaining character: "COM3a" and "COM-3" give none, as does a
    // number too large for unsigned.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

// A built-in port whose UART the kernel found; the others are placeholders.
bool HasUart(const std::filesystem::path& ttyClass, const std::string& name)
{
    std::ifstream type(ttyClass / name / "type");
    int uartType = 0;
    // A missing or unreadable type file, or type 0, counts as no UART.
    return type >> uartType && uartType != 0;
}

} // namespace

std::filesystem::path ComPortNames::DevicePath(const std::string& portName)
{
    const unsigned number = NumberAfter(portName, "COM", true).value_or(0);
    // COM0 and unparsable names both give 0 and so an empty path, which Open treats as no device.
    if (number == 0)
        return {};
    const std::filesystem::path pinned =
        ProgramFolder::SettingsFolder() / "dosdevices" / ("com" + std::to_string(number));
    std::error_code error;
    // A pin whose target is gone stays that pin: it must not fall through to
    // whichever device happens to be n-th.
    if (std::filesystem::exists(std::filesystem::symlink_status(pinned, error)))
        return pinned;
    const std::vector<std::filesystem::path> present = PresentDevices();
    // Numbers count from 1: COM1 is present[0], and past the end gives an empty path.
    return number <= present.size() ? present[number - 1] : std::filesystem::path();
}

std::vector<std::filesystem::path> ComPortNames::PresentDevices(const std::filesystem::path& devices,
                                                                const std::filesystem::path& ttyClass)
{
    static const char* const kinds[] = {"ttyUSB", "ttyACM", "ttyS"};
    constexpr std::size_t kBuiltIn = 2;
    // Pairs sort by number first, so ttyUSB10 follows ttyUSB2 rather than preceding it as text
    // would.
    std::vector<std::pair<unsigned, std::string>> found[std::size(kinds)];
    std::error_code error;
    // With the error code, a missing devices folder gives an empty list instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(devices, error)) {
        const std::string name = entry.path().filename().string();
        for (std::size_t kind = 0; kind < std::size(kinds); ++kind) {
            const std::optional<unsigned> number = NumberAfter(name, kinds[kind], false);
            if (number && (kind != kBuiltIn || HasUart(ttyClass, name)))
                found[kind].emplace_back(*number, name);
        }
    }
    std::vector<std::filesystem::path> ordered;
    for (auto& kind : found) {
        std::sort(kind.begin(), kind.end());
        for (const auto& [number, name] : kind)
            ordered.push_back(devices / name);
    }
    return ordered;
}
