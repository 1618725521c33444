/*
 * Tests the test record. They cover how a stored sampling magnet count reads as a sampling
 * variable, and that copy construction and copy assignment give each copy its own bouts linked
 * back to it. They also cover how AddBout and SetBouts treat a bout's test link, and that the
 * Require accessors throw EMissingReference where a link is null. The copy test destroys the
 * source before walking the copies, so any bout still tied to the source would show.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CQelPerson.h"
#include "CQelProtocol.h"
#include "CQelTest.h"
#include "EMissingReference.h"

TEST(CQelTestTest, SamplingVariableReadsOlderMagnetCounts)
{
    struct Case {
        std::int32_t stored;
        double expected;
    };
    // Counts 1 and 6 read as 2692 and 449 do. Any other count is divided by 10000, so 2000 gives
    // 0.2.
    const Case cases[] = {{1, 0.2692}, {6, 0.0449}, {449, 0.0449}, {2692, 0.2692}, {2000, 0.2}};
    for (const Case& c : cases) {
        CQelTest test;
        test.SetSamplingMagnets(c.stored);
        EXPECT_DOUBLE_EQ(test.GetSamplingVariable(), c.expected) << "stored " << c.stored;
    }
    // A new record starts at 2692 magnets, which reads as 0.2692.
    EXPECT_EQ(CQelTest().GetSamplingMagnets(), 2692);
}

TEST(CQelTestTest, CopiedTestIsIndependentAndOwnsItsBouts)
{
    CQelProtocol protocol;
    auto source = std::make_unique<CQelTest>();
    source->SetProtocol(&protocol);
    source->SetFlyWheelLog({10, 20, 30});
    for (std::int32_t n = 0; n < 3; ++n) {
        CQelBout bout;
        bout.SetExecuteNumber(n);
        bout.SetFlyWheelLog({-1, 100 * n, 100 * n + 50});
        bout.SetHeartRateLog({n});
        source->AddBout(bout);
    }

    CQelTest constructed(*source);
    CQelTest assigned;
    CQelBout stale;
    // The stale bout makes the assignment prove it replaces the bout list rather than appending to
    // it: the size check below expects exactly 3.
    assigned.AddBout(stale);
    assigned = *source;

    for (CQelTest* copy : {&constructed, &assigned}) {
        ASSERT_EQ(copy->GetBouts().size(), 3u);
        for (std::size_t n = 0; n < 3; ++n) {
            EXPECT_EQ(copy->GetBouts()[n].GetFlyWheelLog(), source->GetBouts()[n].GetFlyWheelLog());
            EXPECT_EQ(copy->GetBouts()[n].GetHeartRateLog(), source->GetBouts()[n].GetHeartRateLog());
        }
        EXPECT_EQ(copy->GetProtocol(), &protocol);
        // These writes go through each copy, so the two checks after the loop show that neither
        // the first bout's log nor the test's own log is shared with the source.
        copy->GetFirstBout()->SetFlyWheelLog({1});
        copy->SetFlyWheelLog({2});
    }
    EXPECT_EQ(source->GetBouts()[0].GetFlyWheelLog(), (FlyWheelLog{-1, 0, 50}));
    EXPECT_EQ(source->GetFlyWheelLog(), (FlyWheelLog{10, 20, 30}));

    // From here any bout link or log still pointing into the source would dangle.
    source.reset();
    for (CQelTest* copy : {&constructed, &assigned}) {
        std::int32_t expectedNumber = 0;
        // The first/next walk keeps its position in the copy and returns null after the last bout.
        for (CQelBout* bout = copy->GetFirstBout(); bout != nullptr; bout = copy->GetNextBout()) {
            // Each bout's back link must name the copy that holds it, not the destroyed source.
            EXPECT_EQ(&bout->RequireTest(), copy);
            // The logs the copy shared outlive the source.
            if (expectedNumber > 0) {
                EXPECT_EQ(bout->GetFlyWheelLog(), (FlyWheelLog{-1, 100 * expectedNumber, 100 * expectedNumber + 50}));
            }
            EXPECT_EQ(bout->GetExecuteNumber(), expectedNumber++);
        }
        // All three bouts were walked, with execute numbers 0, 1 and 2 in order.
        EXPECT_EQ(expectedNumber, 3);
    }
}

TEST(CQelTestTest, AddBoutClaimsTheBoutAndSetBoutsKeepsItsLinks)
{
    CQelTest test;
    CQelTest other;
    CQelBout bout(&other);
    // AddBout relinks the passed bout itself to test, even though it was built for other.
    test.AddBout(bout);
    EXPECT_EQ(bout.GetTest(), &test);

    CQelBout foreign(&other);
    CQelBout orphan;
    // SetBouts keeps each bout's link as given: foreign stays on other and orphan stays null.
    test.SetBouts({foreign, orphan});
    ASSERT_EQ(test.GetBouts().size(), 2u);
    EXPECT_EQ(test.GetBouts()[0].GetTest(), &other);
    EXPECT_EQ(test.GetBouts()[1].GetTest(), nullptr);

    // Copying keeps links that never pointed at the source.
    const CQelTest copy(test);
    EXPECT_EQ(copy.GetBouts()[0].GetTest(), &other);
    EXPECT_EQ(copy.GetBouts()[1].GetTest(), nullptr);
}

TEST(CQelTestTest, MissingLinksRaiseInsteadOfBeingFollowed)
{
    const CQelTest test;
    EXPECT_EQ(test.GetProtocol(), nullptr);
    // A null link throws instead of returning a reference through null.
    EXPECT_THROW(test.RequireProtocol(), EMissingReference);
    EXPECT_THROW(test.RequirePerson(), EMissingReference);
    EXPECT_THROW(CQelBout().RequireTest(), EMissingReference);

    CQelPerson person;
    CQelProtocol protocol;
    // A test constructed with a person links to it, so RequirePerson returns that same object.
    CQelTest linked(&person);
    linked.SetProtocol(&protocol);
    EXPECT_EQ(&linked.RequirePerson(), &person);
    EXPECT_EQ(&linked.RequireProtocol(), &protocol);
}
