#pragma once

#include <cstdint>
#include <map>
#include <utility>

// End second of an interval -> (mean pedal rate in rpm, mean power in W).
using IntervalTable = std::map<std::int16_t, std::pair<float, float>>;
