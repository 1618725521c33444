#include "FloatText.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace {

// The decimal digits of a non-negative finite double, written out exactly,
// and how many of them stand before the decimal point (at least one).
struct ExactDecimal {
    std::string digits;
    int point = 0;
};

ExactDecimal ExactDigits(double magnitude)
{
    // magnitude = m × 2^(exponent - 53) with a whole m, so 53 - exponent
    // decimals hold it exactly (1074 at most, for the smallest subnormal).
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    const int decimals = std::clamp(53 - exponent, 0, 1100);
    char buffer[1500];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::fixed, decimals);
    const std::string text(buffer, result.ptr);
    const auto dot = text.find('.');
    if (dot == std::string::npos)
        return {text, static_cast<int>(text.size())};
    return {text.substr(0, dot) + text.substr(dot + 1), static_cast<int>(dot)};
}

// The first `count` digits (zeros past the end), rounded half away from zero
// by the digit that follows them. Returns true when the carry ran out of
// digits and a leading 1 was added.
bool RoundedPrefix(const std::string& digits, int count, std::string& rounded)
{
    rounded = digits.substr(0, std::min<std::size_t>(count, digits.size()));
    rounded.resize(count, '0');
    if (static_cast<std::size_t>(count) >= digits.size() || digits[count] < '5')
        return false;
    for (auto it = rounded.rbegin(); it != rounded.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    rounded.insert(rounded.begin(), '1');
    return true;
}

std::string Grouped(const std::string& integerDigits, const std::string& separator)
{
    std::string text;
    const std::size_t size = integerDigits.size();
    for (std::size_t i = 0; i < size; ++i) {
        if (i > 0 && (size - i) % 3 == 0)
            text += separator;
        text += integerDigits[i];
    }
    return text;
}

std::string Signed(bool negative, const std::string& digitsOnly, const std::string& text)
{
    const bool zero = digitsOnly.find_first_not_of('0') == std::string::npos;
    return negative && !zero ? "-" + text : text;
}

// p significant digits of the exact digits from `first` on, as d.dddE+x
// with trailing zeros of the mantissa left out.
std::string Scientific(bool negative, const ExactDecimal& exact, std::size_t first, int precision,
                       const NumberSeparators& separators)
{
    int exponent = exact.point - static_cast<int>(first) - 1;
    std::string mantissa;
    if (RoundedPrefix(exact.digits.substr(first), precision, mantissa)) {
        mantissa.pop_back();
        ++exponent;
    }
    std::string text(1, mantissa[0]);
    const auto last = mantissa.find_last_not_of('0');
    if (last != std::string::npos && last > 0)
        text += separators.decimal + mantissa.substr(1, last);
    text += exponent < 0 ? "E-" : "E+";
    text += std::to_string(std::abs(exponent));
    return Signed(negative, mantissa, text);
}

} // namespace

NumberSeparators LocaleNumberSeparators()
{
    NumberSeparators separators;
    const std::lconv* conventions = std::localeconv();
    if (conventions->decimal_point != nullptr && *conventions->decimal_point != '\0')
        separators.decimal = conventions->decimal_point;
    separators.thousands = conventions->thousands_sep != nullptr ? conventions->thousands_sep : "";
    return separators;
}

namespace {

std::string ExactToText(bool negative, const ExactDecimal& exact, FloatFormat format, int precision, int digits,
                        const NumberSeparators& separators)
{
    precision = std::max(precision, 1);
    digits = std::max(digits, 0);
    const auto first = exact.digits.find_first_not_of('0');
    // The value is 0.ddd × 10^exponent with a first digit other than 0.
    const int exponent = first == std::string::npos ? 0 : exact.point - static_cast<int>(first);
    if (exponent > precision)
        return Scientific(negative, exact, first, precision, separators);

    const int decimals = std::min(digits, precision - exponent);
    std::string rounded;
    const int point = exact.point + (RoundedPrefix(exact.digits, exact.point + decimals, rounded) ? 1 : 0);
    std::string integerPart = rounded.substr(0, point);
    integerPart.erase(0, std::min(integerPart.find_first_not_of('0'), integerPart.size() - 1));
    if (static_cast<int>(integerPart.size()) > precision) // 9999.7 at 4 digits
        return Scientific(negative, {rounded, point}, rounded.find_first_not_of('0'), precision, separators);

    std::string fraction = rounded.substr(point);
    fraction.resize(digits, '0');
    std::string text = format == ffNumber ? Grouped(integerPart, separators.thousands) : integerPart;
    if (digits > 0)
        text += separators.decimal + fraction;
    return Signed(negative, integerPart + fraction, text);
}

} // namespace

std::string FloatToText(double value, FloatFormat format, int precision, int digits,
                        const NumberSeparators& separators)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    return ExactToText(std::signbit(value), ExactDigits(std::fabs(value)), format, precision, digits, separators);
}

std::string DecimalToText(std::int64_t units, int scale, FloatFormat format, int precision, int digits,
                          const NumberSeparators& separators)
{
    // The magnitude's digits, with zeros in front so that one stands before
    // the point.
    const std::uint64_t magnitude = units < 0 ? 0 - static_cast<std::uint64_t>(units) : units;
    std::string text = std::to_string(magnitude);
    scale = std::max(scale, 0);
    if (static_cast<int>(text.size()) <= scale)
        text.insert(0, scale + 1 - text.size(), '0');
    const ExactDecimal exact{text, static_cast<int>(text.size()) - scale};
    return ExactToText(units < 0, exact, format, precision, digits, separators);
}

bool TextToFloat(const std::string& text, double& value, const NumberSeparators& separators)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    std::string number = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (separators.decimal != ".") {
        if (number.find('.') != std::string::npos)
            return false;
        const auto decimal = number.find(separators.decimal);
        if (decimal != std::string::npos)
            number.replace(decimal, separators.decimal.size(), 1, '.');
    }
    if (!number.empty() && number.front() == '+')
        number.erase(0, 1);
    // Only the characters of a plain decimal number; from_chars alone would
    // also take "inf", "nan" and hexadecimal digits.
    if (number.empty() || number.find_first_not_of("0123456789.eE+-") != std::string::npos)
        return false;
    double parsed = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (result.ec != std::errc() || result.ptr != number.data() + number.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}
