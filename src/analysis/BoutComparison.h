#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Analysis;
class CQelTest;

// One compared test. Values per kilogram divide by the test's body weight.
struct BoutComparisonData {
    std::string Subject; // first name, a blank, last name
    double Date = 0.0;   // the test's creation time, day count
    std::int16_t TD = 0; // s: the first bout's duration, or the test's own
    double FIw = 0.0;    // fatigue index of work across bouts, %
    double FIpp = 0.0;   // fatigue index of peak power across bouts, %
    double Wdec = 0.0;   // work decrement score, %
    double PPdec = 0.0;  // peak power decrement score, %
    float BW = 0.0f;     // brake weight of the first bout, kg
    float PP = 0.0f;     // first bout's peak power, W/kg
    float AP = 0.0f;     // average power, W/kg
    float MP = 0.0f;     // minimum power, W/kg
    float PD = 0.0f;     // power drop, W/kg
    float tPP = 0.0f;    // time to peak power, s
    double BodyWeight = 0.0; // kg, the divisor (0 stored becomes 1)

    bool operator==(const BoutComparisonData&) const = default;
};

// Decides whether a record stays in the comparison.
class CompDataFilter {
public:
    virtual bool Accept(const BoutComparisonData* record) = 0;
    virtual ~CompDataFilter() = default;
};

// Puts the records into another order.
class CompDataSortMechanism {
public:
    virtual void Sort(std::vector<BoutComparisonData>* records) = 0;
    virtual ~CompDataSortMechanism() = default;
};

// Turns tests into one comparison record each and finds, for every compared
// quantity, the record with the largest and the one with the smallest value
// (the earliest among equals). The tests' analyses are independent and read
// only their own test, so they run on a pool of worker threads; the records,
// the messages and therefore the extremes come out exactly as a run on one
// thread gives them.
class BoutComparison {
public:
    // Indices of the extreme records.
    enum Extreme {
        MaxWdec, MaxPPdec, MaxFIw, MinFIpp, MinWdec, MinPPdec, MinFIw, MaxFIpp,
        MaxPP, MaxAP, MaxMP, MinPD, MinTPP, MinPP, MinAP, MinMP, MaxPD, MaxTPP,
        ExtremeCount
    };
    static constexpr const char* kRecordErrorText =
        "Error while creating comparison data!\nPossibly corrupted single test.";

    // Called on the calling thread while the records are made: tests done, tests in all.
    using Progress = std::function<void(std::size_t done, std::size_t total)>;

    BoutComparison() = default;
    ~BoutComparison();
    BoutComparison(const BoutComparison&) = delete;
    BoutComparison& operator=(const BoutComparison&) = delete;

    // Resets, then keeps the tests (not owned; their bouts loaded; they must
    // stay unchanged until the next Calculate has returned).
    void SetTests(std::vector<const CQelTest*> tests);
    // Makes and evaluates the records; answers their number. Without tests
    // the previous records stay.
    int Calculate(const Progress& progress = {});
    // Calculate with records made elsewhere, one per test in the order of
    // the tests (RecordOf each): they are evaluated as Calculate evaluates
    // its own.
    int Evaluate(std::vector<BoutComparisonData> records);

    // Worker threads for the analyses; 1 analyses on the calling thread. The
    // default is the machine's hardware threads.
    void SetWorkerCount(unsigned workers) { workers_ = workers == 0 ? 1 : workers; }

    // Both owned from here on; the next Reset destroys them.
    void InstallFilter(std::unique_ptr<CompDataFilter> filter);
    void InstallSortMechanism(std::unique_ptr<CompDataSortMechanism> sort);

    const std::vector<BoutComparisonData>& GetRecords() const { return records_; }
    const BoutComparisonData& GetExtreme(int index) const { return extremes_.at(std::size_t(index)); }

    // The record of one analysis, filled in the documented order from a blank
    // record; a failure leaves the rest blank and shows the record error.
    static BoutComparisonData MakeRecord(const Analysis& analysis);
    // The record of one test (its bouts loaded), as Calculate makes it: one
    // analysis lives while it is made.
    static BoutComparisonData RecordOf(const CQelTest& test);

private:
    void BuildRecords(const Progress& progress);
    void ApplyFilters();
    void Sort();
    void ComputeRepeatedSprintStatistics();
    void ComputeSingleBoutStatistics();
    void ComputeExtremes(int first, int last);
    void Reset();

    std::vector<const CQelTest*> tests_;
    std::vector<std::unique_ptr<CompDataFilter>> filters_;
    std::vector<BoutComparisonData> records_;
    std::unique_ptr<CompDataSortMechanism> sort_;
    std::array<BoutComparisonData, ExtremeCount> extremes_{};
    unsigned workers_ = 0; // 0: the machine's hardware threads
};
