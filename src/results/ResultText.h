#pragma once

#include <cstdint>
#include <string>

#include "FloatText.h"

class CQelTest;

// Texts that the result windows, reports and exports write alike.
class ResultText {
public:
    // The test's protocol name, or "Anaerobic" for a test run without one.
    static std::string ProtocolName(const CQelTest& test);
    // Metric: whole centimetres with thousands separators; imperial: feet
    // and inches as 5' 9".
    static std::string Height(std::int32_t cm, bool metric, const NumberSeparators& separators);
    // Magnets on the flywheel behind a sampling value (× 10 000): 1 for
    // 2692, 6 for 449; "1" for 0.
    static std::string Magnets(std::int32_t samplingMagnets);
};
