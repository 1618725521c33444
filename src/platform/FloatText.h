#pragma once

#include <cstdint>
#include <string>

// The two number layouts of windows, reports and exports.
//   ffFixed p,d: the value rounded once, half away from zero, to the coarser
//     of its p-th significant digit and its d-th decimal, written with d
//     decimals; when the integer part needs more than p digits, scientific
//     notation with p significant digits ("1.235E+4").
//   ffNumber p,d: the same with thousands separators.
enum FloatFormat { ffFixed, ffNumber };

struct NumberSeparators {
    std::string decimal = ".";
    std::string thousands = ",";
};

// The separators of the user's locale settings (LC_NUMERIC); "." when the
// locale names no decimal point, none when it names no thousands separator.
NumberSeparators LocaleNumberSeparators();

// Rounds the exact binary value (a float converts to double exactly), so a
// tie in the decimal text is a true tie. A value that rounds to zero has no
// minus sign. Not-a-number and infinities give "NAN", "INF" and "-INF".
std::string FloatToText(double value, FloatFormat format, int precision, int digits,
                        const NumberSeparators& separators = LocaleNumberSeparators());

// The same layouts for a decimal number given exactly, as whole units of
// 10^-scale (5850 and 3 for 5.85): rounded from its decimal digits, so 5.85
// at one decimal is 5.9, where the double nearest 5.85 lies below the tie.
std::string DecimalToText(std::int64_t units, int scale, FloatFormat format, int precision, int digits,
                          const NumberSeparators& separators = LocaleNumberSeparators());

// The class library's conversion of a text to a number: blanks around it, an
// optional sign, digits with the locale's decimal separator and an optional
// exponent. False, with `value` unchanged, for anything else (thousands
// separators, infinities and not-a-number included).
bool TextToFloat(const std::string& text, double& value,
                 const NumberSeparators& separators = LocaleNumberSeparators());
