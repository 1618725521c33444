#include "DateTime.h"

#include <chrono>
#include <ctime>

namespace {
constexpr double kSecondsPerDay = 86400.0;
// Day count of 1 January 1970.
constexpr double kUnixEpochDay = 25569.0;
}

double Now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t whole = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&whole, &local);
    const double utcSeconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    return (utcSeconds + static_cast<double>(local.tm_gmtoff)) / kSecondsPerDay + kUnixEpochDay;
}
