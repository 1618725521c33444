/*
 * Checks ShownWeights::Of, which turns the person's stored weight and the weight recorded in a
 * test into the figures shown, in kilograms or in pounds.
 */
#include <gtest/gtest.h>

#include "CQelPerson.h"
#include "CQelTest.h"
#include "ShownWeights.h"
#include "UnitConversions.h"

TEST(ShownWeightsTest, AWeightNeverEnteredCountsAsOneInEitherUnit)
{
    struct Case {
        std::int32_t personGrams;
        double testGrams;
        bool metric;
        float personKg;
        float inTestKg;
    };
    // Grams go in and kilograms are expected. The person weight is cut to whole kilograms and a
    // result of 0 shows as 1. The test weight keeps its decimals, and only an unset 0 becomes 1.
    const Case cases[] = {
        {0, 0, true, 1.0f, 1.0f},
        {0, 0, false, 1.0f, 1.0f},
        {75900, 75900, true, 75.0f, 75.9f}, // the person in whole kilograms
        {999, 400, true, 1.0f, 0.4f},       // under 1 kg: only the whole kilograms are 0
        {80000, 0, false, 80.0f, 1.0f},
    };
    // Expected values are written in kilograms and converted with KgToLb for the imperial cases.
    const auto shown = [](float kg, bool metric) { return metric ? kg : float(KgToLb(kg)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.personGrams << " g, " << c.testGrams << " g, metric " << c.metric);
        CQelPerson person;
        person.SetWeight(c.personGrams);
        CQelTest test(&person);
        test.SetPersonWeight(c.testGrams);
        const ShownWeights weights = ShownWeights::Of(person, test, c.metric);
        EXPECT_FLOAT_EQ(weights.person, shown(c.personKg, c.metric));
        EXPECT_FLOAT_EQ(weights.inTest, shown(c.inTestKg, c.metric));
    }
}
