/*
 * Checks BoutComparison, which turns a list of tests into one record per test and then picks out
 * extreme records. The checks cover whether records match a direct Analysis of the same test,
 * division by body weight, tie-breaking among extremes, error notices for incomplete tests,
 * parallel against single-worker runs, and installed filters and sorts. Each test configures an
 * engine with SetTests, optionally adds workers, a filter or a sort, and then calls Calculate.
 * Calculate returns the record count, which is read through GetRecords and GetExtreme.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Analysis.h"
#include "BoutComparison.h"
#include "FlywheelInertia.h"
#include "GeneratedTests.h"
#include "NotificationRecorder.h"

namespace {

class BoutComparisonTest : public ::testing::Test {
protected:
    // The inertia is set through a free function, so TearDown puts the default back and later
    // tests are not affected.
    void SetUp() override { SetFlywheelInertia(0.91f); }
    void TearDown() override { SetFlywheelInertia(kDefaultFlywheelInertia); }

    // This captures every notice text shown while the test runs; tests expect it to be empty
    // unless a test is deliberately incomplete.
    NotificationRecorder recorder;
};

// Keeps the records whose subject is not the one named.
class SubjectFilter final : public CompDataFilter {
public:
    explicit SubjectFilter(std::string refused) : refused_(std::move(refused)) {}
    // Returning true keeps the record, so only the refused subject is dropped.
    bool Accept(const BoutComparisonData* record) override { return record->Subject != refused_; }

private:
    std::string refused_;
};

class ReverseSort final : public CompDataSortMechanism {
public:
    void Sort(std::vector<BoutComparisonData>* records) override
    {
        // Reversal makes the installed sort visible: with First2 filtered out, records 1 and 3
        // come back as 3, then 1.
        std::reverse(records->begin(), records->end());
    }
};

} // namespace

TEST_F(BoutComparisonTest, RecordsMatchTheirAnalysesFieldByField)
{
    // Three tests of three bouts each. Generated subjects are named "FirstN LastN" in order, which
    // the subject check below relies on.
    const GeneratedTestSet set = GenerateTests({.tests = 3, .bouts = 3});
    BoutComparison engine;
    engine.SetWorkerCount(1);
    engine.SetTests(set.Pointers());
    ASSERT_EQ(engine.Calculate(), 3);

    for (std::size_t i = 0; i < 3; ++i) {
        const CQelTest& test = set.tests[i];
        const Analysis analysis(&test);
        const BoutAnalysis& first = analysis.GetBoutAnalysis(0);
        // The stored weight is in grams, and this converts it to kilograms; for example, 65500
        // gives 65.5.
        const float w = float(test.GetPersonWeight() * 0.001);
        const BoutComparisonData& r = engine.GetRecords()[i];
        EXPECT_EQ(r.Subject, "First" + std::to_string(i + 1) + " Last" + std::to_string(i + 1));
        EXPECT_EQ(r.Date, test.GetCreated());
        EXPECT_EQ(r.TD, 30);
        // Decrements and fatigue indices come from the whole test's Analysis, widened to double.
        EXPECT_EQ(r.Wdec, double(analysis.GetWorkDecrement()));
        EXPECT_EQ(r.PPdec, double(analysis.GetPeakPowerDecrement()));
        EXPECT_EQ(r.FIw, double(analysis.GetWorkFatigueIndex()));
        EXPECT_EQ(r.FIpp, double(analysis.GetPeakPowerFatigueIndex()));
        EXPECT_NE(r.Wdec, 0.0);
        EXPECT_EQ(r.BW, 7.0f); // kilograms, not per kilogram
        // Per-kilogram values come from the first bout only. PD is divided in its own type before
        // narrowing to float.
        EXPECT_EQ(r.PP, first.GetPeakPower() / w);
        EXPECT_EQ(r.AP, first.GetAveragePower() / w);
        EXPECT_EQ(r.MP, first.GetMinimumPower() / w);
        EXPECT_EQ(r.PD, float(first.GetPowerDrop() / w));
        EXPECT_EQ(r.tPP, first.GetTimeAtPeakPower());
        EXPECT_EQ(r.BodyWeight, double(w));
    }
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(BoutComparisonTest, PerKilogramValuesDivideByTheBodyWeightInKilogramsOrByOne)
{
    GeneratedTestSet set = GenerateTests({.tests = 2});
    set.tests[0].SetPersonWeight(65500);
    // A weight of zero means per-kilogram values are divided by 1, so PP stays in watts and
    // BodyWeight reads 1.0.
    set.tests[1].SetPersonWeight(0);
    BoutComparison engine;
    engine.SetTests(set.Pointers());
    ASSERT_EQ(engine.Calculate(), 2);

    const float peak0 = Analysis(&set.tests[0]).GetBoutAnalysis(0).GetPeakPower();
    const float peak1 = Analysis(&set.tests[1]).GetBoutAnalysis(0).GetPeakPower();
    EXPECT_EQ(engine.GetRecords()[0].PP, peak0 / 65.5f);
    EXPECT_EQ(engine.GetRecords()[0].BodyWeight, double(65.5f));
    EXPECT_EQ(engine.GetRecords()[0].BW, 7.0f);
    EXPECT_EQ(engine.GetRecords()[1].PP, peak1); // watts
    EXPECT_EQ(engine.GetRecords()[1].BodyWeight, 1.0);
}

TEST_F(BoutComparisonTest, ExtremesTakeTheEarliestAmongEqualsAndOneRecordIsEveryExtreme)
{
    GeneratedTestSet set = GenerateTests({.tests = 1});
    // The copied test points at a renamed copy of the person. The two records are therefore
    // identical apart from the subject, and every extreme is a tie.
    CQelPerson twin = set.persons[0];
    twin.SetFirstName("Twin");
    CQelTest copy = set.tests[0];
    copy.SetPerson(&twin);

    BoutComparison engine;
    engine.SetTests({&set.tests[0], &copy});
    ASSERT_EQ(engine.Calculate(), 2);
    // For every extreme, ties go to the earlier record, "First1 Last1".
    ASSERT_EQ(engine.GetRecords()[0].PP, engine.GetRecords()[1].PP);
    for (int e = 0; e < BoutComparison::ExtremeCount; ++e)
        EXPECT_EQ(engine.GetExtreme(e).Subject, "First1 Last1") << e;

    // A single record must be every extreme at once.
    engine.SetTests({&copy});
    ASSERT_EQ(engine.Calculate(), 1);
    for (int e = 0; e < BoutComparison::ExtremeCount; ++e)
        EXPECT_EQ(engine.GetExtreme(e), engine.GetRecords()[0]) << e;
}

TEST_F(BoutComparisonTest, ExtremesFollowTheirTable)
{
    const GeneratedTestSet set = GenerateTests({.tests = 5, .bouts = 3, .boutSeconds = 10});
    BoutComparison engine;
    engine.SetTests(set.Pointers());
    ASSERT_EQ(engine.Calculate(), 5);
    const auto& records = engine.GetRecords();
    // max_element and min_element both return the first of equal elements, which matches the
    // engine's earliest-wins rule.
    auto best = [&](auto value, bool largest) {
        auto it = largest ? std::max_element(records.begin(), records.end(),
                                             [&](auto& a, auto& b) { return value(a) < value(b); })
                          : std::min_element(records.begin(), records.end(),
                                             [&](auto& a, auto& b) { return value(a) < value(b); });
        return *it;
    };
    using R = const BoutComparisonData&;
    EXPECT_EQ(engine.GetExtreme(BoutComparison::MaxWdec), best([](R r) { return r.Wdec; }, true));
    EXPECT_EQ(engine.GetExtreme(BoutComparison::MinFIpp), best([](R r) { return r.FIpp; }, false));
    EXPECT_EQ(engine.GetExtreme(BoutComparison::MaxFIpp), best([](R r) { return r.FIpp; }, true));
    EXPECT_EQ(engine.GetExtreme(BoutComparison::MaxPP), best([](R r) { return r.PP; }, true));
    EXPECT_EQ(engine.GetExtreme(BoutComparison::MinPD), best([](R r) { return r.PD; }, false));
    EXPECT_EQ(engine.GetExtreme(BoutComparison::MinTPP), best([](R r) { return r.tPP; }, false));
    EXPECT_EQ(engine.GetExtreme(BoutComparison::MaxTPP), best([](R r) { return r.tPP; }, true));
    EXPECT_EQ(engine.GetExtreme(BoutComparison::MinMP), best([](R r) { return r.MP; }, false));
}

TEST_F(BoutComparisonTest, SetTestsBlanksTheRepeatedSprintExtremesAtOnce)
{
    const GeneratedTestSet set = GenerateTests({.tests = 2, .bouts = 2, .boutSeconds = 10});
    BoutComparison engine;
    engine.SetTests(set.Pointers());
    ASSERT_EQ(engine.Calculate(), 2);
    // MaxPP is saved before clearing, to show that SetTests leaves it alone.
    const BoutComparisonData maxPP = engine.GetExtreme(BoutComparison::MaxPP);

    engine.SetTests({});
    // Only the extremes from MaxWdec to MaxFIpp are blanked, and this happens right at SetTests,
    // before any Calculate.
    for (int e = BoutComparison::MaxWdec; e <= BoutComparison::MaxFIpp; ++e)
        EXPECT_EQ(engine.GetExtreme(e), BoutComparisonData{}) << e;
    EXPECT_EQ(engine.GetExtreme(BoutComparison::MaxPP), maxPP);
    // Without tests the old records stay and are evaluated again.
    EXPECT_EQ(engine.Calculate(), 2);
    EXPECT_NE(engine.GetExtreme(BoutComparison::MaxWdec), BoutComparisonData{});
}

TEST_F(BoutComparisonTest, ATestWithoutBoutsOrPersonIsReportedAndKeepsZeros)
{
    GeneratedTestSet set = GenerateTests({.tests = 1});
    // This test has a person, a date and a duration but no bouts.
    CQelTest noBouts(&set.persons[0]);
    noBouts.SetCreated(41459.0);
    noBouts.SetTestDuration(30);
    CQelTest noPerson = set.tests[0];
    // This copy loses its person, so its record stays entirely default.
    noPerson.SetPerson(nullptr);

    BoutComparison engine;
    engine.SetTests({&noBouts, &set.tests[0], &noPerson});
    ASSERT_EQ(engine.Calculate(), 3);

    // There is one error notice per incomplete test, and the good test in between adds none.
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>(2, BoutComparison::kRecordErrorText));
    BoutComparisonData expected;
    expected.Subject = "First1 Last1";
    expected.Date = 41459.0;
    expected.TD = 30;
    expected.BodyWeight = 1.0;
    // The bout-less record keeps the subject, date, duration and a body weight of 1, with zeros
    // elsewhere.
    EXPECT_EQ(engine.GetRecords()[0], expected);
    EXPECT_EQ(engine.GetRecords()[2], BoutComparisonData{});
    EXPECT_NE(engine.GetRecords()[1].PP, 0.0f);
}

TEST_F(BoutComparisonTest, TheParallelRunEqualsTheSingleThreadedRun)
{
    GeneratedTestSet set = GenerateTests({.tests = 12, .bouts = 2, .boutSeconds = 10});
    // Emptying the sixth test's bouts produces exactly one notice partway through the run, so a
    // lost or repeated notice in the parallel run shows up.
    set.tests[5].SetBouts({}); // a message in the middle
    // Each run uses its own recorder and engine. It returns the records followed by every extreme,
    // so one comparison covers both.
    auto run = [&](unsigned workers, std::vector<std::string>* messages) {
        NotificationRecorder local;
        BoutComparison engine;
        engine.SetWorkerCount(workers);
        engine.SetTests(set.Pointers());
        std::vector<std::size_t> progress;
        // Progress reports must stay ordered and end at 12 of 12, even with four workers finishing
        // out of order.
        engine.Calculate([&](std::size_t done, std::size_t total) {
            EXPECT_EQ(total, 12u);
            progress.push_back(done);
        });
        EXPECT_EQ(progress.back(), 12u);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        *messages = local.Texts();
        std::vector<BoutComparisonData> all = engine.GetRecords();
        for (int e = 0; e < BoutComparison::ExtremeCount; ++e)
            all.push_back(engine.GetExtreme(e));
        return all;
    };
    std::vector<std::string> single, parallel;
    EXPECT_EQ(run(1, &single), run(4, &parallel));
    EXPECT_EQ(single, parallel);
    EXPECT_EQ(single.size(), 1u);
}

TEST_F(BoutComparisonTest, InstalledFiltersAndSortApplyUntilTheNextSetTests)
{
    const GeneratedTestSet set = GenerateTests({.tests = 3, .boutSeconds = 10});
    BoutComparison engine;
    engine.SetTests(set.Pointers());
    // The filter drops First2 and the sort reverses the rest, so 2 of the 3 records remain.
    engine.InstallFilter(std::make_unique<SubjectFilter>("First2 Last2"));
    engine.InstallSortMechanism(std::make_unique<ReverseSort>());
    ASSERT_EQ(engine.Calculate(), 2);
    EXPECT_EQ(engine.GetRecords()[0].Subject, "First3 Last3");
    EXPECT_EQ(engine.GetRecords()[1].Subject, "First1 Last1");

    // Calling SetTests again removes the installed filter and sort: all three records return in
    // the original order.
    engine.SetTests(set.Pointers());
    EXPECT_EQ(engine.Calculate(), 3);
    EXPECT_EQ(engine.GetRecords()[0].Subject, "First1 Last1");
}
