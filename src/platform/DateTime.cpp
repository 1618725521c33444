/*
 * Turns day counts into calendar parts and pattern texts. DayAndMilliseconds range-checks a count
 * and splits it into whole day and rounded milliseconds, and Decode maps that day onto the chrono
 * civil calendar, raising Exception(kInvalidDateText) when the split fails. FormatDateTime walks a
 * pattern in runs of one letter. IsCalendarDay and ShownDateTime reuse the range check, so they
 * return text instead of raising.
 */
#include "DateTime.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <optional>
#include <utility>

#include "Exception.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr std::int64_t kMillisecondsPerDay = 86400000;
// Day count of 1 January 1970.
constexpr std::int64_t kUnixEpochDay = 25569;
// Day counts of 1 January 1 and 31 December 9999.
constexpr double kFirstDay = -693593.0;
constexpr double kLastDay = 2958466.0;

struct DateTimeParts {
    int year;
    unsigned month;
    unsigned day;
    std::int64_t milliseconds; // of the day
};

// The whole day and the milliseconds of a day count within the calendar,
// the time rounded to whole milliseconds (which may carry into the next
// day); nothing for any other count.
std::optional<std::pair<std::int64_t, std::int64_t>> DayAndMilliseconds(double dayCount)
{
    // The negated test also rejects NaN. The lower bound lies a day below kFirstDay because
    // truncation moves a negative count up a day: -693593.5 is day kFirstDay at 12:00.
    if (!(dayCount > kFirstDay - 1 && dayCount < kLastDay))
        return std::nullopt;
    const double whole = std::trunc(dayCount);
    auto day = static_cast<std::int64_t>(whole);
    // The fraction is taken without its sign, so -1.25 gives day -1 and 21 600 000 ms, which is
    // 6:00.
    std::int64_t milliseconds = std::llround(std::fabs(dayCount - whole) * kMillisecondsPerDay);
    // Rounding can reach a whole day: 0.9999999999 gives 86 400 000 ms and becomes day 1 at 0 ms.
    // That carry is why the range is checked again below.
    if (milliseconds >= kMillisecondsPerDay) {
        milliseconds -= kMillisecondsPerDay;
        ++day;
    }
    if (day < kFirstDay || day >= kLastDay)
        return std::nullopt;
    return std::pair{day, milliseconds};
}

DateTimeParts Decode(double dayCount)
{
    const auto parts = DayAndMilliseconds(dayCount);
    if (!parts)
        throw Exception(kInvalidDateText);
    const auto [day, milliseconds] = *parts;
    // sys_days counts from 1 January 1970, which is day count 25569, so 25570 becomes 2 January
    // 1970.
    const std::chrono::sys_days date{std::chrono::days{day - kUnixEpochDay}};
    const std::chrono::year_month_day ymd{date};
    return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
            static_cast<unsigned>(ymd.day()), milliseconds};
}

std::string Padded(std::int64_t value, std::size_t width)
{
    std::string text = std::to_string(value);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

} // namespace

double Now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t whole = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&whole, &local);
    const double utcSeconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    // tm_gmtoff shifts UTC to local time; at UTC+2 it adds 7200 s, a twelfth of a day.
    return (utcSeconds + static_cast<double>(local.tm_gmtoff)) / kSecondsPerDay +
           static_cast<double>(kUnixEpochDay);
}

std::string FormatDateTime(const std::string& pattern, double dayCount)
{
    const DateTimeParts parts = Decode(dayCount);
    // Milliseconds are dropped, not rounded, so 0.9 s past a second still shows that second.
    const std::int64_t seconds = parts.milliseconds / 1000;
    std::string text;
    bool afterHour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
        std::size_t run = 1;
        while (i + run < pattern.size() &&
               std::tolower(static_cast<unsigned char>(pattern[i + run])) == letter)
            ++run;
        // Runs match letters in either case, and any run of two or more pads to two digits, so
        // "ddd" writes the day once.
        const std::size_t width = run >= 2 ? 2 : 1;
        switch (letter) {
        case 'd':
            text += Padded(parts.day, width);
            break;
        case 'm':
            text += afterHour ? Padded(seconds / 60 % 60, width) : Padded(parts.month, width);
            break;
        case 'y':
            // Three y's give the short year, so 2013 gives "13".
            text += run >= 4 ? Padded(parts.year, 4) : Padded(parts.year % 100, 2);
            break;
        case 'h':
            text += Padded(seconds / 3600, width);
            break;
        case 'n':
            text += Padded(seconds / 60 % 60, width);
            break;
        case 's':
            text += Padded(seconds % 60, width);
            break;
        default:
            text += pattern.substr(i, run);
            i += run;
            continue; // a literal keeps "m" after an hour meaning minutes
        }
        // Only a letter sets or clears afterHour, so "h d m" gives the month.
        afterHour = letter == 'h';
        i += run;
    }
    return text;
}

std::string DateText(double dayCount)
{
    return FormatDateTime("d.m.yyyy", dayCount);
}

std::string TimeText(double dayCount)
{
    return FormatDateTime("hh:nn:ss", dayCount);
}

std::string DateTimeText(double dayCount)
{
    // Midnight is judged on the rounded milliseconds. Decode raises here for a count outside the
    // calendar.
    if (Decode(dayCount).milliseconds == 0)
        return DateText(dayCount);
    return FormatDateTime("d.m.yyyy hh:nn:ss", dayCount);
}

bool IsCalendarDay(double dayCount)
{
    return DayAndMilliseconds(dayCount).has_value();
}

std::string ShownDateTime(const std::string& pattern, double dayCount)
{
    return IsCalendarDay(dayCount) ? FormatDateTime(pattern, dayCount) : kInvalidDateText;
}

std::string ShownDateTime(std::string (*text)(double dayCount), double dayCount)
{
    return IsCalendarDay(dayCount) ? text(dayCount) : kInvalidDateText;
}
