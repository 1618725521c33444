#include "ShownWeights.h"

#include "CQelPerson.h"
#include "CQelTest.h"
#include "UnitConversions.h"

ShownWeights ShownWeights::Of(const CQelPerson& person, const CQelTest& test, bool metric)
{
    ShownWeights weights;
    weights.person = float(person.GetWeight() / 1000);
    weights.inTest = float(test.GetPersonWeight() * 0.001);
    if (weights.person == 0.0f)
        weights.person = 1.0f;
    if (weights.inTest == 0.0f)
        weights.inTest = 1.0f;
    if (!metric) {
        weights.person = float(KgToLb(weights.person));
        weights.inTest = float(KgToLb(weights.inTest));
    }
    return weights;
}
