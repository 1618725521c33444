#pragma once

#include <string>

// The program's four-part version ("1.0.0.0"), as the build sets it.
const std::string& FileVersion();
