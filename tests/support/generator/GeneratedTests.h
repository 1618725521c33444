#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "CQelPerson.h"
#include "CQelTest.h"

// Stored tests with generated bouts, as a data manager would hold them after
// loading: every test has a person and its bouts loaded. The records stay
// where they are for the set's lifetime.
struct GeneratedTestSet {
    std::deque<CQelPerson> persons;
    std::deque<CQelTest> tests;

    std::vector<const CQelTest*> Pointers() const;
};

struct GeneratedTestPlan {
    int tests = 3;
    int bouts = 1;          // per test; each 30 s, 30 s of rest between them
    int magnets = 6;
    int boutSeconds = 30;
    std::uint64_t seed = 1; // the first test's; each further test adds one
};

// Bouts as AddGeneratedBouts makes them. Person i is "First<i> Last<i>" (from 1), 70 kg + i kg, 180 cm, sex "M";
// test i was created on 1 July 2013 + i days at 14:05 and weighs the person.
GeneratedTestSet GenerateTests(const GeneratedTestPlan& plan);
