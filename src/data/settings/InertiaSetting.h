#pragma once

// The flywheel's moment of inertia as kept in "settings.ini", section
// [Inertia], key "value". It lives beside the settings but outside them: the
// start-up reads it once and the inertia dialog writes it.
class InertiaSetting {
public:
    // The stored value; 0.91 when the file, the key or a number is missing.
    // Files written on systems with a decimal comma read as well. A file that
    // is there but cannot be read is also 0.91, and the user is told.
    static float Read();

    // Writes the value, widened to double, with a decimal point whatever the
    // system's separator, and touches nothing else in the file.
    static bool Write(float inertia);
};
