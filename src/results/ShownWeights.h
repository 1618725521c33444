#pragma once

class CQelPerson;
class CQelTest;

// The person's weight and the weight in the test as the single-test window
// and its report show them, in kilograms or pounds. A weight that was never
// entered counts as one, so the values per weight stay finite.
struct ShownWeights {
    float person = 1.0f;
    float inTest = 1.0f;

    static ShownWeights Of(const CQelPerson& person, const CQelTest& test, bool metric);
};
