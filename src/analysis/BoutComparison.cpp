/*
 * Compares the first bouts of several stored tests, one record per test. Calculate analyses each
 * test on worker threads into a record. Evaluate then drops the records any installed filter
 * rejects, sorts the rest with the installed mechanism and fills the extreme table, where each
 * entry is the record with the largest or smallest value of one quantity. SetTests also clears the
 * filters and sort mechanism. The tests, records, filters, sort mechanism and extremes are members
 * shared by these steps.
 */
#include "BoutComparison.h"

#include <algorithm>

#include "Analysis.h"
#include "CQelPerson.h"
#include "CQelTest.h"
#include "Exception.h"
#include "UserNotification.h"
#include "WorkerPool.h"

namespace {

// One compared quantity of the extreme table: its value, and whether the
// largest or the smallest is wanted.
struct ExtremeRule {
    double (*value)(const BoutComparisonData&);
    bool largest;
};

// Indexed by the positions of the extreme table, so its order must follow theirs. Each quantity
// appears twice, once for its largest and once for its smallest value.
constexpr ExtremeRule kRules[BoutComparison::ExtremeCount] = {
    {[](const BoutComparisonData& r) { return r.Wdec; }, true},
    {[](const BoutComparisonData& r) { return r.PPdec; }, true},
    {[](const BoutComparisonData& r) { return r.FIw; }, true},
    {[](const BoutComparisonData& r) { return r.FIpp; }, false},
    {[](const BoutComparisonData& r) { return r.Wdec; }, false},
    {[](const BoutComparisonData& r) { return r.PPdec; }, false},
    {[](const BoutComparisonData& r) { return r.FIw; }, false},
    {[](const BoutComparisonData& r) { return r.FIpp; }, true},
    {[](const BoutComparisonData& r) { return double(r.PP); }, true},
    {[](const BoutComparisonData& r) { return double(r.AP); }, true},
    {[](const BoutComparisonData& r) { return double(r.MP); }, true},
    {[](const BoutComparisonData& r) { return double(r.PD); }, false},
    {[](const BoutComparisonData& r) { return double(r.tPP); }, false},
    {[](const BoutComparisonData& r) { return double(r.PP); }, false},
    {[](const BoutComparisonData& r) { return double(r.AP); }, false},
    {[](const BoutComparisonData& r) { return double(r.MP); }, false},
    {[](const BoutComparisonData& r) { return double(r.PD); }, true},
    {[](const BoutComparisonData& r) { return double(r.tPP); }, true},
};

} // namespace

BoutComparison::~BoutComparison()
{
    Reset();
}

void BoutComparison::SetTests(std::vector<const CQelTest*> tests)
{
    // The installed filters and sort mechanism go as well, so they must be installed after the
    // tests are set.
    Reset();
    tests_ = std::move(tests);
}

void BoutComparison::InstallFilter(std::unique_ptr<CompDataFilter> filter)
{
    filters_.push_back(std::move(filter));
}

void BoutComparison::InstallSortMechanism(std::unique_ptr<CompDataSortMechanism> sort)
{
    sort_ = std::move(sort);
}

int BoutComparison::Calculate(const Progress& progress)
{
    // With no tests, the records already held are evaluated again.
    if (!tests_.empty())
        BuildRecords(progress);
    return Evaluate(std::move(records_));
}

int BoutComparison::Evaluate(std::vector<BoutComparisonData> records)
{
    records_ = std::move(records);
    // With no records, no filter or sort runs and the extremes keep their earlier values.
    if (!records_.empty()) {
        ApplyFilters();
        Sort();
        ComputeRepeatedSprintStatistics();
        ComputeSingleBoutStatistics();
    }
    return static_cast<int>(records_.size());
}

BoutComparisonData BoutComparison::RecordOf(const CQelTest& test)
{
    const Analysis analysis(&test);
    return MakeRecord(analysis);
}

BoutComparisonData BoutComparison::MakeRecord(const Analysis& analysis)
{
    BoutComparisonData record;
    try {
        const CQelTest& test = *analysis.GetTest();
        // A zero weight becomes 1, so the per-weight values below never divide by zero.
        float w = static_cast<float>(test.GetPersonWeight() * 0.001);
        if (w == 0.0f)
            w = 1.0f;

        const CQelPerson& person = test.RequirePerson();
        record.Subject = person.GetFirstName() + " " + person.GetLastName();
        record.Date = test.GetCreated();
        record.TD = static_cast<std::int16_t>(test.GetBouts().empty()
                                                  ? test.GetTestDuration()
                                                  : test.GetBouts().front().GetDuration());

        record.Wdec = analysis.GetWorkDecrement();
        record.PPdec = analysis.GetPeakPowerDecrement();
        record.FIw = analysis.GetWorkFatigueIndex();
        record.FIpp = analysis.GetPeakPowerFatigueIndex();
        record.BodyWeight = w;

        // A test without bouts raises here instead of reading a missing bout.
        const BoutAnalysis& first = analysis.GetBoutAnalysis(0);
        record.BW = static_cast<float>(first.GetBout()->GetBrakeWeight());
        record.PP = first.GetPeakPower() / w;
        record.AP = first.GetAveragePower() / w;
        record.MP = first.GetMinimumPower() / w;
        record.PD = static_cast<float>(first.GetPowerDrop() / w);
        record.tPP = first.GetTimeAtPeakPower();
    } catch (const Exception&) {
        // The record is still returned, keeping the fields set before the failure and defaults for
        // the rest.
        ShowMessage(kRecordErrorText);
    }
    return record;
}

void BoutComparison::BuildRecords(const Progress& progress)
{
    records_.clear();
    // Sized beforehand so that each worker writes only its own slot, in the order of the tests. A
    // worker count of zero falls back to HardwareWorkers().
    std::vector<BoutComparisonData> records(tests_.size());
    RunOnWorkers(
        tests_.size(), workers_ ? workers_ : HardwareWorkers(),
        [&](std::size_t i) { records[i] = RecordOf(*tests_[i]); }, progress);
    records_ = std::move(records);
}

void BoutComparison::ApplyFilters()
{
    if (filters_.empty() || records_.empty())
        return;
    // A record stays only when every installed filter accepts it.
    std::erase_if(records_, [this](const BoutComparisonData& record) {
        return std::any_of(filters_.begin(), filters_.end(),
                           [&record](const auto& filter) { return !filter->Accept(&record); });
    });
}

void BoutComparison::Sort()
{
    if (!records_.empty() && sort_)
        sort_->Sort(&records_);
}

void BoutComparison::ComputeRepeatedSprintStatistics()
{
    ComputeExtremes(MaxWdec, MaxFIpp);
}

void BoutComparison::ComputeSingleBoutStatistics()
{
    ComputeExtremes(MaxPP, MaxTPP);
}

void BoutComparison::ComputeExtremes(int first, int last)
{
    if (records_.empty())
        return;
    for (int e = first; e <= last; ++e) {
        const ExtremeRule& rule = kRules[e];
        // The strict comparison keeps the earliest of equal values. For the largest of 5, 7 and 7,
        // the chosen index stays 1. A single record is chosen for every entry.
        std::size_t chosen = 0;
        for (std::size_t i = 1; i < records_.size(); ++i) {
            const double v = rule.value(records_[i]);
            const double best = rule.value(records_[chosen]);
            if (rule.largest ? v > best : v < best)
                chosen = i;
        }
        // The record is stored as a value, not as a position in records_.
        extremes_[std::size_t(e)] = records_[chosen];
    }
}

void BoutComparison::Reset()
{
    filters_.clear();
    sort_.reset();
    for (int e = MaxWdec; e <= MaxFIpp; ++e)
        extremes_[std::size_t(e)] = BoutComparisonData{};
}
