#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "Exception.h"

// Floating-point traps are never enabled: the analysis instead checks every
// division and conversion that can go wrong and raises the platform's error,
// so a corrupt log ends in a reported error rather than in infinities or NaNs.

// Raises when a computed value is no longer a finite number.
template <typename T>
T CheckedFinite(T value)
{
    if (std::isnan(value))
        throw EInvalidOp();
    if (std::isinf(value))
        throw EOverflow();
    return value;
}

// a / b, raising EZeroDivide for x/0 (x != 0), EInvalidOp for 0/0, a NaN
// operand or a NaN result, and EOverflow for an infinite result.
template <typename T>
T CheckedDivide(T a, T b)
{
    if (std::isnan(a) || std::isnan(b))
        throw EInvalidOp();
    if (b == T(0)) {
        if (a == T(0))
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return CheckedFinite(a / b);
}

// Narrowing to a 32-bit integer by truncation; a value outside the range (or
// NaN) is an invalid operation, as the original platform's conversion raised.
template <typename T>
std::int32_t CheckedTruncToInt32(T value)
{
    if (std::isnan(value) || value <= T(std::numeric_limits<std::int32_t>::min()) - T(1) ||
        value >= T(std::numeric_limits<std::int32_t>::max()) + T(1))
        throw EInvalidOp();
    return static_cast<std::int32_t>(value);
}

// Narrowing a double to single precision; a finite double beyond the float
// range overflows.
inline float CheckedToFloat(double value)
{
    const float result = static_cast<float>(value);
    if (std::isinf(result) && !std::isinf(value))
        throw EOverflow();
    return result;
}
