/*
 * Analyses a test as it is built: the test's own flywheel log goes through the calculator when the
 * test has no bouts or a log of its own, and each bout gets its own BoutAnalysis. The indices
 * across bouts are worked out on each call from the bouts' results through BoutIndices, so they
 * cost nothing until asked for.
 */
#include "Analysis.h"

#include "BoutIndices.h"
#include "EMissingReference.h"
#include "Exception.h"

Analysis::Analysis(const CQelTest* test)
    : Test(&RequireReference(test, "The analysis has no test."))
{
    // Tests of the older generation keep their log on the test itself.
    if (Test->GetBouts().empty() || !Test->GetFlyWheelLog().empty()) {
        // The stored weight is scaled by 0.001, so 5000 becomes 5.0.
        const float brakeKg = static_cast<float>(Test->GetBrakeWeight() * 0.001);
        Calculator.Analyse(brakeKg, Test->GetFlyWheelLog(), Test->GetSamplingVariable(),
                           Test->GetTestDuration(), 1);
    }
    for (const CQelBout& bout : Test->GetBouts())
        BoutAnalyses.emplace_back(&bout);
}

const BoutAnalysis& Analysis::GetBoutAnalysis(std::size_t index) const
{
    if (index >= BoutAnalyses.size())
        throw EListError(static_cast<long long>(index));
    return BoutAnalyses[index];
}

std::vector<float> Analysis::BoutValues(float (BoutAnalysis::*value)() const) const
{
    std::vector<float> values;
    for (const BoutAnalysis& bout : BoutAnalyses) {
        // A single unfinished bout empties the list, so BoutIndices sees no values at all rather
        // than a partial series.
        if (!bout.IsDone())
            return {};
        values.push_back((bout.*value)());
    }
    return values;
}

float Analysis::GetWorkDecrement() const
{
    return BoutIndices::Decrement(BoutValues(&BoutAnalysis::GetTotalWork));
}

float Analysis::GetPeakPowerDecrement() const
{
    return BoutIndices::Decrement(BoutValues(&BoutAnalysis::GetPeakPower));
}

float Analysis::GetWorkFatigueIndex() const
{
    return BoutIndices::FatigueIndex(BoutValues(&BoutAnalysis::GetTotalWork));
}

float Analysis::GetPeakPowerFatigueIndex() const
{
    return BoutIndices::FatigueIndex(BoutValues(&BoutAnalysis::GetPeakPower));
}

float Analysis::GetFirstBoutFatigueIndex() const
{
    // Zero when there are no bouts or the first was not analysed.
    if (BoutAnalyses.empty() || !BoutAnalyses.front().IsDone())
        return 0.0f;
    const BoutAnalysis& first = BoutAnalyses.front();
    return BoutIndices::Drop(first.GetPeakPower(), first.GetMinimumPower());
}
