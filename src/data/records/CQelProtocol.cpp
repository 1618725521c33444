#include "CQelProtocol.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "DateTime.h"

namespace {

// Beyond these the exact product could overflow; no protocol or person
// comes near them.
constexpr std::size_t kMostPercentDigits = 9;
constexpr std::int64_t kMostGrams = 1'000'000'000;
constexpr double kGramsPerKg = 1000.0;

// Integer division rounded half away from zero; the divisor is positive.
std::int64_t RoundedQuotient(std::int64_t dividend, std::int64_t divisor)
{
    const std::int64_t magnitude = (std::llabs(dividend) + divisor / 2) / divisor;
    return dividend < 0 ? -magnitude : magnitude;
}

// `percent` of `grams` in whole grams. The shortest decimal that reads back
// as the stored double is the percentage as it was entered (7.5, 9.375), so
// the product is exact and rounded once.
double PercentOfGrams(double percent, std::int64_t grams)
{
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, percent, std::chars_format::fixed);
    std::string digits;
    int scale = 0;
    bool afterPoint = false;
    for (const char* c = text; error == std::errc() && c != end; ++c) {
        if (*c == '.') {
            afterPoint = true;
        } else if (*c != '-') {
            digits += *c;
            scale += afterPoint ? 1 : 0;
        }
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (!std::isfinite(percent) || error != std::errc() || digits.size() > kMostPercentDigits ||
        std::llabs(grams) > kMostGrams)
        return std::round(percent * 0.01 * static_cast<double>(grams)); // NaN stays NaN
    const std::int64_t units = digits.empty() ? 0 : std::stoll(digits) * (percent < 0 ? -1 : 1);
    std::int64_t divisor = 100;
    for (int i = 0; i < scale; ++i)
        divisor *= 10;
    return static_cast<double>(RoundedQuotient(units * grams, divisor));
}

} // namespace

CQelProtocol::CQelProtocol() : created_(Now()) {}

double BoutBrakeWeightKg(const CQelProtocol& protocol, std::size_t bout, std::int64_t bodyWeightGrams)
{
    const std::vector<double>& weights = protocol.GetBrakeWeights();
    if (bout >= weights.size())
        return 0.0;
    if (protocol.GetBrakeType() == kBrakeInKilograms)
        return weights[bout];
    return PercentOfGrams(weights[bout], bodyWeightGrams) / kGramsPerKg;
}

std::int64_t BodyWeightGrams(double kilograms)
{
    const double grams = std::round(kilograms * kGramsPerKg);
    return std::isfinite(grams) && std::fabs(grams) <= static_cast<double>(kMostGrams)
               ? static_cast<std::int64_t>(grams)
               : 0;
}

std::string BrakeWeightText(double kilograms, FloatFormat format, int precision, int digits,
                            const NumberSeparators& separators)
{
    const double grams = std::round(kilograms * kGramsPerKg);
    if (!std::isfinite(grams) || std::fabs(grams) > static_cast<double>(kMostGrams))
        return FloatToText(kilograms, format, precision, digits, separators);
    return DecimalToText(static_cast<std::int64_t>(grams), 3, format, precision, digits, separators);
}
