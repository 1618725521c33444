#pragma once

#include <vector>

class CQelBDataManager;
class CQelProtocol;
class CQelTest;

// Several single-bout tests of a person stored as one test of a protocol of
// several bouts, which then analyses like a test run with that protocol.
class TestMerge {
public:
    // Each test becomes a bout with its own log, time and brake weight,
    // numbered by age (tests of the same moment share a number) and lasting
    // the protocol's work time; the merged test takes the first test's
    // person, weights and sampling, and the oldest test's time. The tests
    // themselves stay. Returns the stored test, or null when it could not be
    // stored or another copy removed one of the tests meanwhile (the user is
    // told why).
    static CQelTest* Store(CQelBDataManager& manager, const std::vector<CQelTest*>& tests,
                           const CQelProtocol& protocol);
};
