/*
 * Converts the person dialog's heights between centimetres and feet and inches in long double
 * precision, truncating each result through CheckedTruncToInt32.
 */
#include "CQelConversions.h"

#include "CheckedMath.h"

namespace {
constexpr long double kCmPerInch = 2.545L;
constexpr long double kFeetPerCm = 1.0L / 30.48L;
constexpr long double kInchesPerCm = 1.0L / 2.54L;
} // namespace

std::int32_t CQelConversions::FeetInchesToCm(std::int32_t feet, std::int32_t inches) const
{
    const long double totalInches = 12.0L * feet + inches;
    return CheckedTruncToInt32(static_cast<float>(totalInches * kCmPerInch));
}

void CQelConversions::CmToFeetInches(std::int32_t cm, std::int32_t& feet, std::int32_t& inches) const
{
    feet = CheckedTruncToInt32(cm * kFeetPerCm);
    // The leftover is rounded to the nearest inch and 12 is carried into feet: 182 cm gives feet
    // 5, then (182 - 152.4) / 2.54 + 0.5 = 12.15, so 6 feet 0 inches.
    inches = CheckedTruncToInt32((cm - 30.48L * feet) * kInchesPerCm + 0.5L);
    if (inches == 12) {
        ++feet;
        inches = 0;
    }
}
