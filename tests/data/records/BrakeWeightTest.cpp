#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CQelProtocol.h"

namespace {

CQelProtocol Protocol(std::int32_t brakeType, std::vector<double> weights)
{
    CQelProtocol protocol;
    protocol.SetBrakeType(brakeType);
    protocol.SetBrakeWeights(weights);
    return protocol;
}

} // namespace

// The kilograms of a bout and their text at one decimal, as the start dialog,
// the test window and the results show them.
TEST(BrakeWeightTest, PercentOfTheBodyWeightIsExactToTheGramAndRoundedOnce)
{
    struct Case {
        std::int32_t brakeType;
        double weight;
        std::int64_t bodyGrams;
        double kilograms;
        const char* text;
    };
    const Case cases[] = {
        {kBrakeInPercent, 7.5, 78000, 5.85, "5.9"},   // the tie that double arithmetic missed
        {kBrakeInPercent, 7.5, 80000, 6.0, "6.0"},
        {kBrakeInPercent, 7.5, 70100, 5.258, "5.3"},  // 5257.5 g rounds up once
        {kBrakeInPercent, 9.375, 80000, 7.5, "7.5"},  // entered finer than a tenth
        {kBrakeInPercent, 7.3, 78000, 5.694, "5.7"},  // 7.3 is no exact double
        {kBrakeInPercent, 0.0, 78000, 0.0, "0.0"},
        {kBrakeInPercent, -7.5, 78000, -5.85, "-5.9"},
        {kBrakeInKilograms, 5.85, 78000, 5.85, "5.9"},
        {kBrakeInKilograms, 7.5, 0, 7.5, "7.5"},
    };
    const NumberSeparators separators{".", ","};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.weight << (c.brakeType == kBrakeInPercent ? " % of " : " kg, ")
                                        << c.bodyGrams << " g");
        const double kilograms = BoutBrakeWeightKg(Protocol(c.brakeType, {1, c.weight}), 1, c.bodyGrams);
        EXPECT_DOUBLE_EQ(kilograms, c.kilograms);
        EXPECT_EQ(BrakeWeightText(kilograms, ffFixed, 4, 1, separators), c.text);
    }
}

TEST(BrakeWeightTest, BoutsBeyondTheProtocolAndValuesThatAreNoWeight)
{
    const CQelProtocol percent = Protocol(kBrakeInPercent, {7.5, std::nan(""), 1e300});
    EXPECT_EQ(BoutBrakeWeightKg(percent, 3, 78000), 0.0);
    EXPECT_TRUE(std::isnan(BoutBrakeWeightKg(percent, 1, 78000)));
    EXPECT_DOUBLE_EQ(BoutBrakeWeightKg(percent, 2, 78000), 1e300 * 0.01 * 78); // no digits to be exact with
    const NumberSeparators separators{".", ","};
    EXPECT_EQ(BrakeWeightText(std::nan(""), ffFixed, 4, 1, separators), "NAN");
    EXPECT_EQ(BrakeWeightText(1e300, ffFixed, 4, 1, separators), "1E+300");

    EXPECT_EQ(BodyWeightGrams(70.1), 70100);
    EXPECT_EQ(BodyWeightGrams(70.25), 70250);
    EXPECT_EQ(BodyWeightGrams(std::nan("")), 0);
    EXPECT_EQ(BodyWeightGrams(std::numeric_limits<double>::infinity()), 0);
}
