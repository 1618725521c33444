#pragma once

#include <cstdint>

// The person dialog's height conversions. Mind the two inches: centimetres to
// feet and inches take 2.54 cm per inch, but the way back takes 2.545, the
// display inch of the rest of the program.
class CQelConversions {
public:
    // Whole centimetres (truncated).
    std::int32_t FeetInchesToCm(std::int32_t feet, std::int32_t inches) const;
    void CmToFeetInches(std::int32_t cm, std::int32_t& feet, std::int32_t& inches) const;
};
