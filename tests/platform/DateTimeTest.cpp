/*
 * Fixes the texts the program shows for a day count, where 0.0 is 30.12.1899 and the fraction is
 * the time of day. Covers the default date-time, date and time texts, fixed patterns, and counts
 * outside the calendar that must raise or show as invalid.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DateTime.h"
#include "Exception.h"

TEST(DateTimeTest, ProgramTexts)
{
    struct Case {
        double dayCount;
        const char* dateTime;
        const char* date;
        const char* time;
    };
    // A count whose time is midnight shows as the date alone in the date-time text, as 41459.0
    // does.
    const Case cases[] = {
        {41459.586805555555, "4.7.2013 14:05:00", "4.7.2013", "14:05:00"},
        {41459.0, "4.7.2013", "4.7.2013", "00:00:00"},
        {0.0, "30.12.1899", "30.12.1899", "00:00:00"},
        // Within half a millisecond of midnight counts as midnight of the next day.
        {41459.999999999, "5.7.2013", "5.7.2013", "00:00:00"},
        {41459.0 + 0.4 / 86400000, "4.7.2013", "4.7.2013", "00:00:00"},
        // A negative count's fraction is the time of its day.
        {-1.25, "29.12.1899 06:00:00", "29.12.1899", "06:00:00"},
        {2958465.5, "31.12.9999 12:00:00", "31.12.9999", "12:00:00"},
        {36585.0, "29.2.2000", "29.2.2000", "00:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTimeText(c.dayCount), c.dateTime) << c.dayCount;
        EXPECT_EQ(DateText(c.dayCount), c.date) << c.dayCount;
        EXPECT_EQ(TimeText(c.dayCount), c.time) << c.dayCount;
    }
}

TEST(DateTimeTest, FixedPatterns)
{
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // 0.586805555555 of a day is 50700 s, which is 14:05:00; adding 7/86400 moves it to 14:05:07.
    const double dayCount = 41459.586805555555 + 7.0 / 86400; // 4.7.2013 14:05:07
    // Following an hour, "mm" is read as minutes (14:05), while "m" or "M" elsewhere is the month
    // (7). "yy" keeps the last two digits of the year.
    const Case cases[] = {
        {"dd.mm.yyyy  hh:nn:ss", "04.07.2013  14:05:07"},
        {"dd.mm.yyyy", "04.07.2013"},
        {"d.m.yyyy h:mm", "4.7.2013 14:05"},
        {"d.M.yyyy HH:mm:ss", "4.7.2013 14:05:07"},
        {"d", "4"},
        {"m", "7"},
        {"yyyy", "2013"},
        {"yy", "13"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.pattern, dayCount), c.expected) << c.pattern;
}

// What a window shows of such a count says so instead of raising.
TEST(DateTimeTest, CountsOutsideTheCalendarRaiseAndShowAsInvalid)
{
    // 2958466.0 is the day after 31.12.9999, which the first test shows as 2958465.5. -693594.0 is
    // the day before -693593.0, the earliest count accepted below.
    for (double bad : {2958466.0, 2958465.999999997 /* rounds into year 10000 */, -693594.0, 1e300, std::nan("")}) {
        EXPECT_THROW(DateText(bad), Exception) << bad;
        EXPECT_FALSE(IsCalendarDay(bad)) << bad;
        // ShownDateTime takes either a pattern or a text function, and both give "Invalid date"
        // instead of throwing.
        EXPECT_EQ(ShownDateTime("dd.mm.yyyy", bad), "Invalid date") << bad;
        EXPECT_EQ(ShownDateTime(DateTimeText, bad), "Invalid date") << bad;
    }
    for (double good : {-693593.0, 0.0, 41459.5, 2958465.5}) {
        EXPECT_TRUE(IsCalendarDay(good)) << good;
        EXPECT_EQ(ShownDateTime("d.m.yyyy", good), DateText(good)) << good;
        EXPECT_EQ(ShownDateTime(DateTimeText, good), DateTimeText(good)) << good;
    }
}
