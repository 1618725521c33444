/*
 * Converts centimetres and kilograms to imperial display values and seconds to clock text, using
 * the display inch of 2.545 cm and the pound of 0.454 kg.
 */
#include "UnitConversions.h"

#include <cmath>

#include "CheckedMath.h"

namespace {
// Products are formed in extended precision, as the original program did.
constexpr long double kInchesPerCm = 200.0L / 509.0L; // 1 / 2.545
constexpr long double kFeetPerInch = 1.0L / 12.0L;
constexpr long double kPoundsPerKg = 500.0L / 227.0L; // 1 / 0.454

std::string TwoDigits(std::uint32_t value)
{
    std::string text = std::to_string(value);
    if (value < 10)
        text.insert(0, 1, '0');
    return text;
}
} // namespace

void CmToFeetAndInches(float cm, std::int32_t& feet, std::int32_t& inches)
{
    // The total in inches is rounded to float before it is split into feet. The leftover inches
    // are rounded half up, and a result of 12 is carried into feet.
    const float t = static_cast<float>(cm * kInchesPerCm);
    feet = CheckedTruncToInt32(t * kFeetPerInch);
    inches = RoundHalfUp(static_cast<float>(t - 12.0L * feet));
    if (inches == 12) {
        ++feet;
        inches = 0;
    }
}

long double KgToLb(float kg)
{
    return kg * kPoundsPerKg;
}

std::int32_t RoundHalfUp(float x)
{
    const float up = std::ceil(x);
    // The difference is exact in double precision.
    return CheckedTruncToInt32(static_cast<double>(up) - x > 0.5 ? std::floor(x) : up);
}

std::string SecondsToTimeText(std::uint32_t seconds)
{
    // For 3725 seconds: s = 5, m = 62, h = 1, then m = 2, giving "01:2:05".
    const std::uint32_t s = seconds % 60;
    std::uint32_t m = (seconds - s) / 60;
    const std::uint32_t h = m / 60;
    m -= 60 * h;
    std::string text = h != 0 ? TwoDigits(h) + ":" : "";
    return text + std::to_string(m) + ":" + TwoDigits(s);
}
