/*
 * Stores several tests as one merged test. It sorts their creation times, builds a test from the
 * first test's person and settings and the oldest time, and adds one bout per test in the given
 * order. Each bout is numbered by where its time first appears in the sorted list. The data
 * manager stores the result together with the source tests.
 */
#include "TestMerge.h"

#include <algorithm>

#include "CQelBDataManager.h"
#include "CQelProtocol.h"
#include "CQelTest.h"

CQelTest* TestMerge::Store(CQelBDataManager& manager, const std::vector<CQelTest*>& tests,
                           const CQelProtocol& protocol)
{
    // No tests: nothing is built, and the manager is not called.
    if (tests.empty())
        return nullptr;
    std::vector<double> created;
    for (const CQelTest* test : tests)
        created.push_back(test->GetCreated());
    std::sort(created.begin(), created.end());

    const CQelTest& first = *tests.front();
    CQelTest merged(first.GetPerson());
    merged.SetProtocol(&protocol);
    merged.SetPersonWeight(first.GetPersonWeight());
    merged.SetBrakeWeight(first.GetBrakeWeight());
    merged.SetSamplingMagnets(first.GetSamplingMagnets());
    merged.SetTestDuration(protocol.GetWorkTime());
    merged.SetCreated(created.front());
    for (CQelTest* test : tests) {
        // Times sorted as [10, 20, 20, 30]: both tests at 20 find index 1, the one at 10 gets 0
        // and the one at 30 gets 3.
        const auto age = std::find(created.begin(), created.end(), test->GetCreated()) - created.begin();
        manager.LoadBouts(*test);
        CQelBout bout;
        bout.SetCreated(test->GetCreated());
        bout.SetExecuteNumber(static_cast<std::int32_t>(age));
        // The test's brake weight is in grams and the bout's in kilograms: 5850 becomes 5.85.
        bout.SetBrakeWeight(test->GetBrakeWeight() * 0.001);
        bout.SetDuration(protocol.GetWorkTime());
        bout.SetFlyWheelLog(test->GetFlyWheelLog());
        bout.SetHeartRateLog(test->GetHeartRateLog());
        merged.AddBout(bout);
    }
    return manager.AddMergedTest(merged, tests);
}
