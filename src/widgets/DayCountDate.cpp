#include "DayCountDate.h"

#include <cmath>

namespace {
const QDate kDayZero(1899, 12, 30);
}

QDate DayCountToDate(double dayCount)
{
    return kDayZero.addDays(static_cast<qint64>(std::floor(dayCount)));
}

double DateToDayCount(const QDate& date)
{
    return static_cast<double>(kDayZero.daysTo(date));
}
