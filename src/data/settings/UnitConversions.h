#pragma once

#include <cstdint>
#include <string>

// Imperial display of heights and masses and clock texts. The display inch is
// 2.545 cm and the pound 0.454 kg, as the program has always shown them.

// A height for display as feet and inches (written feet' inches").
void CmToFeetAndInches(float cm, std::int32_t& feet, std::int32_t& inches);

// Pounds, unrounded; callers format the value.
long double KgToLb(float kg);

// Rounds to the nearest integer, halves upward (2.5 gives 3, -2.5 gives -2).
std::int32_t RoundHalfUp(float x);

// "m:ss" below an hour, "hh:m:ss" from an hour on (minutes stay unpadded).
std::string SecondsToTimeText(std::uint32_t seconds);
