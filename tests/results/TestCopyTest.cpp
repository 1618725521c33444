/*
 * Checks that TestCopy makes a self-contained copy of a test with its person, group, protocol and
 * bouts. The copy must stay readable after the records it came from are destroyed. Originals owns
 * the group, protocol and test through unique_ptr, and its person pointer refers to the person the
 * group holds.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestCopy.h"

namespace {

// The originals as a data manager caches them: a group holding the person,
// a protocol and a test with two bouts.
struct Originals {
    Originals()
    {
        group->SetName("Sprint Team");
        CQelPerson stored(group.get());
        stored.SetFirstName("Ann");
        // The test must link to the person the group holds, which lives as long as the group does.
        person = group->AddPerson(stored);
        protocol->SetName("RSA");
        test->SetPerson(person);
        test->SetProtocol(protocol.get());
        for (double kg : {5.0, 6.0}) {
            CQelBout bout;
            bout.SetBrakeWeight(kg);
            test->AddBout(bout);
        }
    }

    std::unique_ptr<CQelGroup> group = std::make_unique<CQelGroup>();
    CQelPerson* person = nullptr;
    std::unique_ptr<CQelProtocol> protocol = std::make_unique<CQelProtocol>();
    std::unique_ptr<CQelTest> test = std::make_unique<CQelTest>();
};

} // namespace

TEST(TestCopyTest, OutlivesTheRecordsItWasCopiedFrom)
{
    auto originals = std::make_unique<Originals>();
    // The copy is taken before the originals are freed, and every check below reads only from the
    // copy.
    TestCopy copy(*originals->test);
    originals.reset(); // a reload frees every cached record

    const CQelTest& test = copy.Test();
    ASSERT_NE(copy.Person(), nullptr);
    EXPECT_EQ(test.GetPerson(), copy.Person());
    EXPECT_EQ(copy.Person()->GetFirstName(), "Ann");
    ASSERT_NE(copy.Person()->GetGroup(), nullptr);
    EXPECT_EQ(copy.Person()->GetGroup()->GetName(), "Sprint Team");
    // The copied group keeps its name, but its person list is empty.
    EXPECT_TRUE(copy.Person()->GetGroup()->GetPersons().empty());
    ASSERT_NE(copy.Protocol(), nullptr);
    EXPECT_EQ(copy.Protocol()->GetName(), "RSA");
    ASSERT_EQ(test.GetBouts().size(), 2u);
    // Each copied bout points back to the copied test, not to the freed one.
    for (const CQelBout& bout : test.GetBouts())
        EXPECT_EQ(bout.GetTest(), &test);
    EXPECT_EQ(test.GetBouts()[1].GetBrakeWeight(), 6.0);
}

TEST(TestCopyTest, KeepsMissingLinksMissing)
{
    CQelTest alone;
    TestCopy copy(alone);
    // A test without a person or a protocol gives null links, not default-made records.
    EXPECT_EQ(copy.Person(), nullptr);
    EXPECT_EQ(copy.Protocol(), nullptr);

    CQelPerson withoutGroup;
    alone.SetPerson(&withoutGroup);
    TestCopy personOnly(alone);
    ASSERT_NE(personOnly.Person(), nullptr);
    // The person is copied to a new address even when it has no group, and the copy's group stays
    // null.
    EXPECT_NE(personOnly.Person(), &withoutGroup);
    EXPECT_EQ(personOnly.Person()->GetGroup(), nullptr);
}
