#pragma once

#include <vector>

// Indices that compare the bouts of one test, in single precision. Each is 0
// when it cannot be formed (no values, a reference of 0, an overflow).
class BoutIndices {
public:
    // (1 - sum / (first × n)) × 100: the loss against the first bout.
    static float Decrement(const std::vector<float>& values);
    // (largest - smallest) / largest × 100.
    static float FatigueIndex(const std::vector<float>& values);
    // (peak - minimum) / peak × 100 within one bout.
    static float Drop(float peak, float minimum);
};
