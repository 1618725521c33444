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
    // A brake weight as a window shows it in the user's units, like every
    // other brake weight of the program: metric kilograms rounded once from
    // the grams (5850 g is 5.9), imperial pounds; the number format with 4
    // digits and 1 decimal.
    static std::string BrakeWeight(double kilograms, bool metric,
                                   const NumberSeparators& separators = LocaleNumberSeparators());
    // A test's brake weight (whole grams) as the single-test window and its
    // report show it.
    static std::string TestBrakeWeight(const CQelTest& test, bool metric,
                                       const NumberSeparators& separators = LocaleNumberSeparators());
    // Magnets on the flywheel behind a sampling value (× 10 000): 1 for
    // 2692, 6 for 449; "1" for 0.
    static std::string Magnets(std::int32_t samplingMagnets);
};
