#pragma once

#include <string>

// Dates and times are day counts: whole days since 30 December 1899, local
// time, with the time of day as the fraction (of a negative count, too: -1.25
// is 29 December 1899, 6:00). Stored files hold them as REAL. Texts take the
// time rounded to whole milliseconds and involve no time zone.

// The current local date and time as a day count.
double Now();

// "d.M.yyyy", e.g. "4.7.2013".
std::string DateText(double dayCount);
// "HH:mm:ss", e.g. "14:05:00".
std::string TimeText(double dayCount);
// The date text, a blank and the time text; only the date at exactly midnight.
std::string DateTimeText(double dayCount);

// A date pattern as the windows and reports give them, letters in either
// case: d, dd day; m, mm month, or minutes right after an hour; yy, yyyy
// year; h, hh hour; n, nn minutes; s, ss seconds; everything else is written
// as it stands. "dd.mm.yyyy  hh:nn:ss", "d.m.yyyy h:mm".
// Day counts outside the years 1 to 9999 raise Exception("Invalid date").
std::string FormatDateTime(const std::string& pattern, double dayCount);

// What a window, report or export shows of a stored date: the text that
// FormatDateTime with the pattern, or the given text function, makes of the
// day count, or kInvalidDateText for a count outside the calendar (a damaged
// value, or another program's), so that everything else of the record can
// still be shown, printed and exported.
inline constexpr const char* kInvalidDateText = "Invalid date";
std::string ShownDateTime(const std::string& pattern, double dayCount);
std::string ShownDateTime(std::string (*text)(double dayCount), double dayCount);
// Whether FormatDateTime can write the day count, as a date of the years 1
// to 9999.
bool IsCalendarDay(double dayCount);
