/*
 * Forms the single-precision indices that compare a test's bouts; each one guards its own divisor
 * and maps a non-finite result to 0 through FiniteOrZero.
 */
#include "BoutIndices.h"

#include <algorithm>
#include <cmath>

namespace {

float FiniteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace

float BoutIndices::Decrement(const std::vector<float>& values)
{
    if (values.empty())
        return 0.0f;
    float sum = 0.0f;
    for (const float v : values)
        sum += v;
    // The reference is first × n. For example, values 10, 8 and 6 sum to 24 against a reference of
    // 30, which gives (1 − 0.8) × 100 = 20.
    const float reference = values.front() * static_cast<float>(values.size());
    if (reference == 0.0f)
        return 0.0f;
    return FiniteOrZero((1.0f - sum / reference) * 100.0f);
}

float BoutIndices::FatigueIndex(const std::vector<float>& values)
{
    if (values.empty())
        return 0.0f;
    const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
    if (*largest == 0.0f)
        return 0.0f;
    return FiniteOrZero((*largest - *smallest) / *largest * 100.0f);
}

float BoutIndices::Drop(float peak, float minimum)
{
    if (peak == 0.0f)
        return 0.0f;
    return FiniteOrZero((peak - minimum) / peak * 100.0f);
}
