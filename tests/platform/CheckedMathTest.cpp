/*
 * Pins the exact exception texts CheckedDivide raises for each floating-point fault, and the
 * ranges the checked conversions accept. Division cases run as parameters: a nullptr error means
 * the result must equal plain division, otherwise the call must throw with that text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "CheckedMath.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct DivisionCase {
    const char* name;
    double a;
    double b;
    const char* error; // nullptr: no error
};

// Test names show the case, not the bytes of the parameter.
void PrintTo(const DivisionCase& c, std::ostream* out)
{
    *out << c.name;
}

class CheckedDivideTest : public ::testing::TestWithParam<DivisionCase> {};

TEST_P(CheckedDivideTest, RaisesThePlatformTexts)
{
    const DivisionCase c = GetParam();
    if (!c.error) {
        EXPECT_DOUBLE_EQ(CheckedDivide(c.a, c.b), c.a / c.b);
        return;
    }
    try {
        CheckedDivide(c.a, c.b);
        // Reached only if nothing was thrown. Any type derived from Exception passes as long as
        // its text matches.
        FAIL() << "no error for " << c.a << " / " << c.b;
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), c.error);
    }
}

// A -0 divisor still counts as division by zero. For HugeByTiny, 1e300 / 1e-300 is 1e600, past the
// double maximum of about 1.8e308, so it overflows; infinity divided by two is reported as
// overflow too.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckedDivideTest,
    ::testing::Values(DivisionCase{"SixByThree", 6.0, 3.0, nullptr},
                      DivisionCase{"NegativeByFour", -1.0, 4.0, nullptr},
                      DivisionCase{"OneByZero", 1.0, 0.0, "Floating point division by zero"},
                      DivisionCase{"MinusOneByMinusZero", -1.0, -0.0, "Floating point division by zero"},
                      DivisionCase{"ZeroByZero", 0.0, 0.0, "Invalid floating point operation"},
                      DivisionCase{"NaNByOne", kNaN, 1.0, "Invalid floating point operation"},
                      DivisionCase{"OneByNaN", 1.0, kNaN, "Invalid floating point operation"},
                      DivisionCase{"InfinityByInfinity", kInf, kInf, "Invalid floating point operation"},
                      DivisionCase{"HugeByTiny", 1e300, 1e-300, "Floating point overflow"},
                      DivisionCase{"InfinityByTwo", kInf, 2.0, "Floating point overflow"}),
    [](const ::testing::TestParamInfo<DivisionCase>& info) { return std::string(info.param.name); });

TEST(CheckedConversionTest, TruncatesInsideTheRangeAndRaisesOutside)
{
    EXPECT_EQ(CheckedTruncToInt32(6.99), 6);
    // Truncation goes toward zero, so -2147483648.5 becomes INT32_MIN and stays in range.
    // 2147483648.0 is one past INT32_MAX and is refused.
    EXPECT_EQ(CheckedTruncToInt32(-2147483648.5), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(CheckedTruncToInt32(2147483647.9), std::numeric_limits<std::int32_t>::max());
    EXPECT_THROW(CheckedTruncToInt32(2147483648.0), EInvalidOp);
    EXPECT_THROW(CheckedTruncToInt32(-2147483649.0), EInvalidOp);
    EXPECT_THROW(CheckedTruncToInt32(kNaN), EInvalidOp);
    // 1e300 exceeds float's maximum of about 3.4e38.
    EXPECT_THROW(CheckedToFloat(1e300), EOverflow);
    EXPECT_THROW(CheckedFinite(kInf), EOverflow);
}

} // namespace
