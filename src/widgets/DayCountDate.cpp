#include "DayCountDate.h"

#include <cmath>

#include "DateTime.h"

namespace {
const QDate kDayZero(1899, 12, 30);
}

QDate DayCountToDate(double dayCount)
{
    // A count outside the calendar (a damaged value, or another program's)
    // is no date, and may not even fit the whole days' type.
    if (!IsCalendarDay(dayCount))
        return {};
    return kDayZero.addDays(static_cast<qint64>(std::floor(dayCount)));
}

double DateToDayCount(const QDate& date)
{
    return static_cast<double>(kDayZero.daysTo(date));
}
