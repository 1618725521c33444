#pragma once

#include <QDate>

// Dates of the stored records are day counts since 30 December 1899; the
// whole days are the date, the fraction the time of day.
QDate DayCountToDate(double dayCount);
double DateToDayCount(const QDate& date);
