#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Settings and screens name serial ports "COM1", "COM2", ...; these are the
// devices behind the names.
class ComPortNames {
public:
    // The device of "COMn" (n from 1, any letter case): the entry "comn" of
    // the folder dosdevices/ in the program's settings folder when there is
    // one (a user's pin, or a test's pseudo-terminal), else the n-th device
    // that PresentDevices lists. Empty for anything that is not such a name
    // or names no device.
    static std::filesystem::path DevicePath(const std::string& portName);

    // The serial devices present, in the order ports are counted: USB
    // adapters (ttyUSB), ACM devices (ttyACM), then built-in ports that have a
    // real UART (ttyS), each kind by number.
    static std::vector<std::filesystem::path> PresentDevices(
        const std::filesystem::path& devices = "/dev",
        const std::filesystem::path& ttyClass = "/sys/class/tty");
};
