#pragma once

#include <QDate>

// Dates of the stored records are day counts since 30 December 1899; the
// whole days are the date, the fraction the time of day. A count outside the
// calendar gives the null date.
QDate DayCountToDate(double dayCount);
double DateToDayCount(const QDate& date);
