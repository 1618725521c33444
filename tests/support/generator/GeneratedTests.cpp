/*
 * Builds a numbered person and one test for that person per planned test, each with bouts from
 * AddGeneratedBouts. Deques keep every record at its address, so a test's pointer to its person
 * and the pointers that Pointers hands out stay valid as more are added.
 */
#include "GeneratedTests.h"

#include <string>

#include "GeneratedTest.h"

std::vector<const CQelTest*> GeneratedTestSet::Pointers() const
{
    std::vector<const CQelTest*> list;
    for (const CQelTest& test : tests)
        list.push_back(&test);
    return list;
}

GeneratedTestSet GenerateTests(const GeneratedTestPlan& plan)
{
    constexpr double kFirstJuly2013 = 41456.0;
    // 14:05 as a fraction of a day: 845 / 1440 ≈ 0.587.
    constexpr double k1405 = (14.0 * 60 + 5) / 1440.0;
    GeneratedTestSet set;
    for (int i = 1; i <= plan.tests; ++i) {
        CQelPerson& person = set.persons.emplace_back();
        person.SetID(i);
        person.SetFirstName("First" + std::to_string(i));
        person.SetLastName("Last" + std::to_string(i));
        person.SetSex("M");
        person.SetHeight(180);
        // Person 1 gets 71000, person 3 gets 73000.
        person.SetWeight((70 + i) * 1000);
        person.SetDateOfBirth(22082.0); // 15.6.1960

        // The person in the deque is taken by address; emplace_back on a deque never moves earlier
        // elements.
        CQelTest& test = set.tests.emplace_back(&person);
        test.SetID(i);
        test.SetCreated(kFirstJuly2013 + i + k1405);
        test.SetPersonWeight((70 + i) * 1000.0);
        test.SetSupervisor("Supervisor");
        test.SetTestDuration(plan.boutSeconds);
        std::vector<BoutPlan> plans(static_cast<std::size_t>(plan.bouts));
        for (std::size_t b = 0; b < plans.size(); ++b) {
            plans[b].Duration = plan.boutSeconds;
            // Brake weight rises 0.5 kg per bout: 7, 7.5, 8 kg for the first three.
            plans[b].BrakeKg = 7.0f + 0.5f * float(b);
            plans[b].RestBefore = b == 0 ? 0.0 : 30.0;
        }
        // Each test gets its own seed (seed, seed + 1, …), and its first bout starts at the test's
        // creation time.
        AddGeneratedBouts(test, {plan.seed + std::uint64_t(i - 1), plan.magnets}, plans,
                          test.GetCreated());
    }
    return set;
}
