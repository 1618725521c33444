/*
 * Golden texts for FloatToText and DecimalToText. Precision counts significant digits, digits
 * counts decimals after the point, and ffNumber adds thousands separators. When the integer part
 * needs more digits than the precision allows, the text switches to exponent form. It also checks
 * that TextToFloat reads plain decimal numbers only.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "FloatText.h"

TEST(FloatTextTest, GoldenTable)
{
    struct Case {
        double value;
        FloatFormat format;
        int precision;
        int digits;
        const char* expected;
    };
    // Rounding to precision comes first, then padding to digits. For example, 1234.56 at precision
    // 4 becomes 1235 and shows as "1235.0", and 12345.678 at precision 6 becomes 12345.7 and shows
    // as "12,345.70".
    const Case cases[] = {
        {1234.56, ffFixed, 4, 1, "1235.0"},
        {12.449, ffFixed, 4, 1, "12.4"}, // rounded once, not 12.45 then 12.5
        {0.91f, ffFixed, 4, 2, "0.91"},
        {449 * 0.0001, ffFixed, 4, 4, "0.0449"},
        {2349.99995, ffFixed, 8, 0, "2350"},
        {1234.567, ffNumber, 6, 2, "1,234.57"},
        {12345.678, ffNumber, 6, 2, "12,345.70"},
        {812.345f, ffNumber, 6, 2, "812.34"}, // the float lies below the tie
        {12345.678, ffNumber, 7, 2, "12,345.68"},
        {650.25, ffNumber, 4, 1, "650.3"}, // a true tie goes away from zero
        {2.5, ffNumber, 4, 0, "3"},
        {-2.5, ffNumber, 4, 0, "-3"},
        {-1234.5, ffNumber, 6, 2, "-1,234.50"},
        {1234567.0, ffNumber, 7, 0, "1,234,567"},
        {0.0, ffNumber, 4, 1, "0.0"},
        {-0.004, ffFixed, 6, 2, "0.00"}, // rounds to zero: no minus sign
        {-0.0, ffFixed, 4, 0, "0"},
        {0.96, ffFixed, 1, 0, "1"},
        {0.000123456, ffFixed, 4, 8, "0.00012350"},
        // The integer part needs more digits than the precision allows.
        {12345.6, ffFixed, 4, 1, "1.235E+4"},
        {-12000.0, ffNumber, 2, 0, "-1.2E+4"},
        {9999.7, ffFixed, 4, 1, "1E+4"},
        {1e300, ffFixed, 3, 2, "1E+300"},
    };
    // The first separator is the decimal point and the second groups thousands; the swapped pair
    // below gives "12.345,70".
    const NumberSeparators separators{".", ","};
    for (const Case& c : cases) {
        EXPECT_EQ(FloatToText(c.value, c.format, c.precision, c.digits, separators), c.expected)
            << c.value << " " << (c.format == ffFixed ? "ffFixed " : "ffNumber ") << c.precision << ","
            << c.digits;
    }
}

// A decimal given exactly rounds by its own digits; where the double is
// exact too, both give the same text.
TEST(FloatTextTest, DecimalsRoundByTheirDigitsNotByTheNearestDouble)
{
    const NumberSeparators separators{".", ","};
    // The double nearest 5.85 lies just below it, so it rounds down.
    EXPECT_EQ(FloatToText(5.85, ffNumber, 4, 1, separators), "5.8"); // the double lies below
    struct Case {
        std::int64_t units;
        int scale;
        FloatFormat format;
        int precision;
        int digits;
        const char* expected;
    };
    // Each value is units × 10^-scale. 5850 at scale 3 is 5.850, a true tie, and rounds away from
    // zero to 5.9. -40 is -0.040, which rounds to zero and drops its sign. 123450 is 123.450:
    // three significant digits give 123, then padding gives "123.0".
    const Case cases[] = {
        {5850, 3, ffNumber, 4, 1, "5.9"},
        {5849, 3, ffNumber, 3, 1, "5.8"},
        {-5850, 3, ffFixed, 4, 1, "-5.9"},
        {-40, 3, ffFixed, 4, 1, "0.0"},
        {7, 3, ffFixed, 4, 3, "0.007"},
        {1234567, 3, ffNumber, 7, 1, "1,234.6"},
        {123450, 3, ffNumber, 3, 1, "123.0"}, // rounded once, at the precision
        {12345600, 3, ffFixed, 4, 1, "1.235E+4"},
        {75, 0, ffFixed, 4, 1, "75.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecimalToText(c.units, c.scale, c.format, c.precision, c.digits, separators), c.expected)
            << c.units << "e-" << c.scale;
    }
    // Each of these is exact in binary and times 1000 is a whole number, so both paths see the
    // same decimal.
    for (const double exact : {0.25, 650.25, -2.5, 12345.5, 0.0})
        EXPECT_EQ(DecimalToText(std::llround(exact * 1000), 3, ffNumber, 4, 1, separators),
                  FloatToText(exact, ffNumber, 4, 1, separators))
            << exact;
}

TEST(FloatTextTest, SeparatorsAreAParameterAndDefaultToTheLocale)
{
    EXPECT_EQ(FloatToText(12345.678, ffNumber, 6, 2, {",", "."}), "12.345,70");
    EXPECT_EQ(FloatToText(-12345.6, ffFixed, 6, 1, {",", "."}), "-12345,6");

    // The C locale names no thousands separator.
    std::setlocale(LC_NUMERIC, "C");
    // Without a separators argument they come from the locale; under the C locale there is no
    // grouping, so 1234.5 stays ungrouped.
    EXPECT_EQ(FloatToText(1234.5, ffNumber, 6, 1), "1234.5");
}

TEST(FloatTextTest, NonFiniteValues)
{
    // Non-finite values are spelled in capitals whatever the format, precision or digits.
    EXPECT_EQ(FloatToText(std::nan(""), ffFixed, 4, 1), "NAN");
    EXPECT_EQ(FloatToText(std::numeric_limits<double>::infinity(), ffFixed, 4, 1), "INF");
    EXPECT_EQ(FloatToText(-std::numeric_limits<double>::infinity(), ffNumber, 4, 1), "-INF");
}

TEST(FloatTextTest, TextToFloatTakesPlainDecimalNumbersOnly)
{
    struct Case {
        const char* text;
        bool converts;
        double value;
    };
    // Accepted: an optional sign, surrounding spaces, a leading or trailing point, and an
    // exponent. Refused: grouping, trailing characters, inf, nan, hex, and "1e999", which is
    // beyond double range.
    const Case cases[] = {
        {"12.34", true, 12.34}, {" 7.5 ", true, 7.5}, {"-3", true, -3}, {"+4.", true, 4},
        {".5", true, 0.5},      {"1e2", true, 100},   {"", false, 0},   {"  ", false, 0},
        {"12,5", false, 0},     {"1,000.0", false, 0}, {"abc", false, 0}, {"7.5x", false, 0},
        {"inf", false, 0},      {"nan", false, 0},    {"0x10", false, 0}, {"1e999", false, 0},
    };
    for (const Case& c : cases) {
        double value = -999;
        EXPECT_EQ(TextToFloat(c.text, value, {".", ","}), c.converts) << c.text;
        // On refusal the output is left as it was, still -999.
        EXPECT_EQ(value, c.converts ? c.value : -999) << c.text;
    }
    // A comma locale reads the comma and refuses the point.
    double value = 0;
    EXPECT_TRUE(TextToFloat("12,5", value, {",", "."}));
    EXPECT_EQ(value, 12.5);
    // With a comma as the decimal separator, a point makes the text invalid.
    EXPECT_FALSE(TextToFloat("12.5", value, {",", "."}));
}
