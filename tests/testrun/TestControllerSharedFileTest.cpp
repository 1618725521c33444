#include <gtest/gtest.h>

#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "MessageTimeRecorder.h"
#include "TestPersonFile.h"

namespace {

constexpr std::uint32_t kBases[] = {100000, 1100000, 2100000};

// What another running copy of the program does to the tested person while
// the supervisor fills in the information about the test just ridden.
struct Removal {
    const char* name;
    // The other copy's own manager on the same file, and its cached person.
    void (*apply)(CQelBDataManager& other, CQelPerson& person);
};

CQelPerson* AddPerson(CQelBDataManager& manager, CQelGroup& group, const char* lastName)
{
    CQelPerson person(&group);
    person.SetLastName(lastName);
    person.SetFirstName("New");
    return manager.AddPerson(person);
}

const Removal kRemovals[] = {
    {"PersonRemoved", [](CQelBDataManager& other, CQelPerson& person) { ASSERT_TRUE(other.RemovePerson(person)); }},
    // The next new person gets the freed ID before the test is stored.
    {"PersonRemovedAndTheIdGivenAgain",
     [](CQelBDataManager& other, CQelPerson& person) {
         CQelGroup& group = person.RequireGroup();
         const std::int32_t id = person.GetID();
         ASSERT_TRUE(other.RemovePerson(person));
         CQelPerson* next = AddPerson(other, group, "First");
         ASSERT_NE(next, nullptr);
         ASSERT_EQ(next->GetID(), id);
     }},
    {"PersonAndGroupRemoved",
     [](CQelBDataManager& other, CQelPerson& person) {
         CQelGroup& group = person.RequireGroup();
         ASSERT_TRUE(other.RemovePerson(person));
         ASSERT_TRUE(other.RemoveGroup(group));
     }},
};

void PrintTo(const Removal& removal, std::ostream* out)
{
    *out << removal.name;
}

class SharedFileTest : public ControllerTest, public ::testing::WithParamInterface<Removal> {};

// Copy A rides a test of three bouts with Anna Moss; copy B removes her
// between the last bout and the save, and then adds new persons, who may
// take her ID. Nothing ridden is lost and no one else gets it.
TEST_P(SharedFileTest, ATestOfAPersonRemovedMeanwhileIsStoredUnderThePersonStoredAgain)
{
    std::unique_ptr<CQelBDataManager> other = OpenTestManager(file);
    CQelPerson* otherAnna = &other->GetGroups().front().GetPersons().front();
    ASSERT_EQ(otherAnna->GetLastName(), "Moss");

    MakeProtocol(1, {7.5, 10, 12.5}, 1);
    MakeController();
    MessageTimeRecorder messages(*manager->GetDatabase());
    factory.userInterface->WhileAsking([&] { GetParam().apply(*other, *otherAnna); });
    ASSERT_TRUE(controller->Arm());
    for (int bout = 0; bout < 3; ++bout) {
        if (bout > 0) {
            ASSERT_TRUE(controller->ResetAndArm());
        }
        RunBout(kBases[bout]);
    }
    ASSERT_EQ(factory.userInterface->Requests(), 1);
    ASSERT_NE(controller->GetStoredTest(), nullptr);

    // B goes on adding persons; each takes the next free ID.
    other->SetDatabase(*other->GetDatabase());
    ASSERT_EQ(other->GetGroups().size(), 1u);
    CQelGroup* group = &other->GetGroups().front();
    for (const char* lastName : {"Second", "Third"})
        ASSERT_NE(AddPerson(*other, *group, lastName), nullptr);

    // The test, its three bouts and nothing else belong to Anna Moss, stored
    // again in the group Club, and A's cached person is that row.
    EXPECT_EQ(Rows("KorvelQVXTests"), 1);
    EXPECT_EQ(Rows("KorvelQVXTests t JOIN Persons p ON p.ID = t.PersonID JOIN Groups g ON g.ID = p.GroupID "
                   "WHERE p.LastName = 'Moss' AND p.FirstName = 'Anna' AND g.Name = 'Club' AND p.ID = " +
                   std::to_string(person->GetID())),
              1);
    EXPECT_EQ(Rows("KorvelQVXBouts b JOIN KorvelQVXTests t ON t.ID = b.TestID"), 3);
    EXPECT_EQ(Rows("KorvelQVXBouts"), 3);
    EXPECT_EQ(Rows("Persons WHERE LastName = 'Moss'"), 1);
    EXPECT_EQ(Rows("Groups WHERE Name = 'Club'"), 1);
    EXPECT_EQ(Rows("Persons WHERE GroupID NOT IN (SELECT ID FROM Groups)"), 0);
    EXPECT_EQ(controller->GetStoredTest()->GetPerson(), person);
    EXPECT_EQ(manager->GetTests(*person).size(), 1u);

    // The supervisor is told whom the program stored again, and why, once
    // the file is free for the other copies again.
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(messages.shownInTransaction.empty());
    const std::string text = messages.texts.front();
    EXPECT_NE(text.find("'Anna Moss'"), std::string::npos) << text;
    EXPECT_NE(text.find("removed"), std::string::npos) << text;
    EXPECT_NE(text.find("'Club'"), std::string::npos) << text;
}

// Copy A rides "Sprint"; while the supervisor fills in the information,
// copy B deletes that protocol (no test uses it yet) and makes its own,
// which takes the freed ID. The ridden test stays a "Sprint" test, stored
// under that protocol stored again, and B's new protocol owns nothing.
TEST_F(ControllerTest, ATestRiddenWithAProtocolRemovedMeanwhileLeavesTheProtocolThatTookItsIdAlone)
{
    MakeProtocol(1, {7.5, 10}, 1);
    std::unique_ptr<CQelBDataManager> other = OpenTestManager(file);
    ASSERT_EQ(other->GetProtocols().size(), 1u);
    CQelProtocol* otherLabs = nullptr;
    MakeController();
    MessageTimeRecorder messages(*manager->GetDatabase());
    factory.userInterface->WhileAsking([&] {
        const std::int32_t id = other->GetProtocols().front().GetID();
        ASSERT_TRUE(other->DeleteProtocol(other->GetProtocols().front()));
        CQelProtocol made;
        made.SetName("Other lab protocol");
        made.SetBrakeWeights({7.5, 7.5, 7.5, 7.5});
        made.SetWorkTime(60);
        otherLabs = other->AddProtocol(made);
        ASSERT_NE(otherLabs, nullptr);
        ASSERT_EQ(otherLabs->GetID(), id);
    });
    ASSERT_TRUE(controller->Arm());
    RunBout(kBases[0]);
    ASSERT_TRUE(controller->ResetAndArm());
    RunBout(kBases[1]);
    ASSERT_EQ(factory.userInterface->Requests(), 1);
    ASSERT_NE(controller->GetStoredTest(), nullptr);
    ASSERT_NE(otherLabs, nullptr);

    EXPECT_EQ(Rows("KorvelQVXTests t JOIN KorvelQVXProtocol p ON p.ID = t.ProtocolID WHERE p.Name = 'Sprint' "
                   "AND p.ID = " + std::to_string(protocol->GetID())),
              1);
    EXPECT_EQ(Rows("KorvelQVXTests WHERE ProtocolID NOT IN (SELECT ID FROM KorvelQVXProtocol)"), 0);
    EXPECT_EQ(controller->GetStoredTest()->GetProtocol(), protocol);
    EXPECT_EQ(other->CountProtocolTests(*otherLabs), 0);
    EXPECT_TRUE(other->DeleteProtocol(*otherLabs));
    EXPECT_EQ(Rows("KorvelQVXProtocol WHERE Name = 'Other lab protocol'"), 0);

    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(messages.shownInTransaction.empty());
    EXPECT_NE(messages.texts.front().find("The protocol 'Sprint' had been removed"), std::string::npos)
        << messages.texts.front();
}

INSTANTIATE_TEST_SUITE_P(OtherCopy, SharedFileTest, ::testing::ValuesIn(kRemovals),
                         [](const ::testing::TestParamInfo<Removal>& info) { return std::string(info.param.name); });

} // namespace
