/*
 * Turns bout plans into a test's stored bouts using one pulse generator for the whole test. It
 * also builds plain sprint plans. Start times are in days, so rest and duration seconds are
 * divided by a day's seconds.
 */
#include "GeneratedTest.h"

std::vector<GeneratedBout> AddGeneratedBouts(CQelTest& test, const SprintSetup& setup,
                                             const std::vector<BoutPlan>& plans,
                                             double firstStart)
{
    constexpr double kSecondsPerDay = 24.0 * 60 * 60;
    // Six magnets select one sampling value and any other count the other.
    test.SetSamplingMagnets(setup.Magnets == 6 ? 449 : 2692);
    std::vector<GeneratedBout> generated = PulseLogGenerator::Test(setup, plans);
    double start = firstStart;
    for (std::size_t i = 0; i < generated.size(); ++i) {
        const BoutPlan& plan = generated[i].Plan;
        if (i > 0)
            start += (generated[i - 1].Plan.Duration + plan.RestBefore) / kSecondsPerDay;
        CQelBout bout;
        // Bouts are numbered from 0 in plan order.
        bout.SetExecuteNumber(static_cast<std::int32_t>(i));
        bout.SetBrakeWeight(plan.BrakeKg);
        bout.SetDuration(plan.Duration);
        bout.SetFlyWheelLog(generated[i].StoredLog);
        bout.SetCreated(start);
        test.AddBout(bout);
    }
    return generated;
}

std::vector<BoutPlan> SprintPlans(const std::vector<float>& brakeKgs, std::int32_t duration)
{
    std::vector<BoutPlan> plans;
    for (float kg : brakeKgs) {
        BoutPlan plan;
        plan.BrakeKg = kg;
        plan.Duration = duration;
        // Only the first plan starts without rest.
        plan.RestBefore = plans.empty() ? 0.0 : 150.0;
        plans.push_back(plan);
    }
    return plans;
}
