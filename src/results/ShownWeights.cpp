/*
 * Works out the person's weight and the weight in the test for the result windows, each counted as
 * one when it is zero, then turned into pounds for imperial units.
 */
#include "ShownWeights.h"

#include "CQelPerson.h"
#include "CQelTest.h"
#include "UnitConversions.h"

double CountedWeight(double weight)
{
    return weight == 0 ? 1.0 : weight;
}

ShownWeights ShownWeights::Of(const CQelPerson& person, const CQelTest& test, bool metric)
{
    // Whole kilograms for the person, grams × 0.001 for the test.
    ShownWeights weights;
    weights.person = float(CountedWeight(float(person.GetWeight() / 1000)));
    weights.inTest = float(CountedWeight(float(test.GetPersonWeight() * 0.001)));
    // The zero check comes before the conversion, so an unentered weight shows as one kilogram in
    // pounds, not as 1.
    if (!metric) {
        weights.person = float(KgToLb(weights.person));
        weights.inTest = float(KgToLb(weights.inTest));
    }
    return weights;
}
