#pragma once

class CQelPerson;
class CQelTest;

// The weight the results per weight divide by: a weight that was never
// entered (0) counts as one, so those results stay finite.
double CountedWeight(double weight);

// The person's weight and the weight in the test as the result windows and
// their reports show them, in kilograms or pounds; both counted as above.
struct ShownWeights {
    float person = 1.0f;
    float inTest = 1.0f;

    static ShownWeights Of(const CQelPerson& person, const CQelTest& test, bool metric);
};
