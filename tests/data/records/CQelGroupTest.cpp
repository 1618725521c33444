/*
 * Tests the group, person, protocol and test-settings records. It checks their defaults, and that
 * Now() falls in a plausible day range. It checks how a group stores persons as its own copies and
 * walks them with a single internal cursor (GetFirstPerson, then GetNextPerson until null). It
 * covers removal by ID, including removal in the middle of a walk. It also checks that copy
 * construction and assignment are deep and repoint persons owned by the source, and that
 * CopyFieldsFrom leaves the target's identity and persons alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CQelGroup.h"
#include "CQelProtocol.h"
#include "CQelTestSettings.h"
#include "DateTime.h"
#include "EMissingReference.h"

namespace {

// Builds a person that points at the given group without adding it to that group; callers hand it
// to AddPerson, which keeps its own copy.
CQelPerson MakePerson(CQelGroup* group, std::int32_t id, const std::string& lastName)
{
    CQelPerson person(group);
    person.SetID(id);
    person.SetLastName(lastName);
    return person;
}

// Uses the group's own cursor, so afterwards the walk is exhausted and a further GetNextPerson
// returns null, as the cursor test checks.
std::vector<std::string> LastNames(CQelGroup& group)
{
    std::vector<std::string> names;
    for (CQelPerson* p = group.GetFirstPerson(); p != nullptr; p = group.GetNextPerson())
        names.push_back(p->GetLastName());
    return names;
}

} // namespace

TEST(CQelRecordDefaultsTest, NewRecordsHoldTheirDefaults)
{
    CQelGroup group;
    // Bracketing the constructions between two Now() readings checks that the created stamps are
    // set at construction without pinning an exact time.
    const double before = Now();
    const CQelPerson person(&group);
    const CQelProtocol protocol;
    const double after = Now();

    EXPECT_EQ(person.GetGroup(), &group);
    EXPECT_EQ(person.GetID(), 0);
    EXPECT_EQ(person.GetHeight(), 175);
    EXPECT_EQ(person.GetWeight(), 70000);
    EXPECT_EQ(person.GetDateOfBirth(), 0.0);
    EXPECT_TRUE(person.GetSex().empty());
    EXPECT_GE(person.GetCreated(), before);
    EXPECT_LE(person.GetCreated(), after);
    EXPECT_GE(protocol.GetCreated(), before);
    EXPECT_LE(protocol.GetCreated(), after);
    EXPECT_TRUE(protocol.GetBrakeWeights().empty());

    const CQelTestSettings settings;
    EXPECT_EQ(settings.GetPerson(), nullptr);
    EXPECT_EQ(settings.GetStartFoot(), 1);
    EXPECT_EQ(settings.GetSeatHeight(), 0);
    EXPECT_EQ(settings.GetTestTime(), 0);
    EXPECT_EQ(settings.GetBrakeWeight(), 0);
    EXPECT_EQ(settings.GetPersonWeight(), 0.0);
}

TEST(CQelRecordDefaultsTest, NowIsALocalDayCount)
{
    // Any day of this century lies between 1 January 2000 and 1 January 2100.
    EXPECT_GT(Now(), 36526.0);
    EXPECT_LT(Now(), 73051.0);
}

TEST(CQelGroupTest, CursorWalksThePersonsOnceInOrder)
{
    CQelGroup group;
    EXPECT_EQ(group.GetFirstPerson(), nullptr);

    // All three persons share ID 1, and the walk still returns each of them, so adding does not
    // merge persons by ID.
    for (const char* name : {"Ahonen", "Berg", "Cederholm"})
        group.AddPerson(MakePerson(&group, 1, name));
    EXPECT_EQ(LastNames(group), (std::vector<std::string>{"Ahonen", "Berg", "Cederholm"}));
    EXPECT_EQ(group.GetNextPerson(), nullptr);
}

TEST(CQelGroupTest, AddPersonStoresACopyAndKeepsItsGroup)
{
    CQelGroup group;
    CQelGroup other;
    CQelPerson person = MakePerson(&other, 4, "Berg");
    CQelPerson* stored = group.AddPerson(person);
    // Changing the local after adding shows that the group kept a copy rather than a reference.
    person.SetLastName("changed");

    EXPECT_EQ(stored->GetLastName(), "Berg");
    EXPECT_EQ(stored->GetGroup(), &other);
    // Earlier pointers survive later additions and removals.
    group.AddPerson(MakePerson(&group, 5, "Dahl"));
    // The probe has an empty last name yet removes Dahl, so removal matches on ID alone.
    group.RemovePerson(MakePerson(&group, 5, ""));
    EXPECT_EQ(stored->GetLastName(), "Berg");
}

TEST(CQelGroupTest, RemovePersonRemovesEveryPersonWithThatID)
{
    CQelGroup group;
    group.AddPerson(MakePerson(&group, 7, "first"));
    group.AddPerson(MakePerson(&group, 8, "kept"));
    CQelPerson* twin = group.AddPerson(MakePerson(&group, 7, "second"));

    // The argument is itself one of the records being removed.
    EXPECT_TRUE(group.RemovePerson(*twin));
    // Both ID 7 records are gone, even though the argument refers to a stored record that the
    // removal itself deletes.
    EXPECT_EQ(LastNames(group), std::vector<std::string>{"kept"});
}

TEST(CQelGroupTest, RemovingThePersonAtTheCursorKeepsTheWalkGoing)
{
    CQelGroup group;
    for (std::int32_t id : {1, 2, 3})
        group.AddPerson(MakePerson(&group, id, std::to_string(id)));

    CQelPerson* first = group.GetFirstPerson();
    EXPECT_EQ(first->GetLastName(), "1");
    // ID 2 is removed between GetFirstPerson and GetNextPerson; the walk then goes on to 3 and
    // ends, without skipping or repeating anyone.
    group.RemovePerson(MakePerson(&group, 2, ""));
    EXPECT_EQ(group.GetNextPerson()->GetLastName(), "3");
    EXPECT_EQ(group.GetNextPerson(), nullptr);
}

TEST(CQelGroupTest, CopiesAreDeepAndTheirPersonsBelongToTheCopy)
{
    CQelGroup elsewhere;
    auto source = std::make_unique<CQelGroup>();
    source->SetName("Rowing");
    source->AddPerson(MakePerson(source.get(), 1, "Ahonen"));
    source->AddPerson(MakePerson(&elsewhere, 2, "Berg"));

    CQelGroup constructed(*source);
    CQelGroup assigned;
    // The target starts with a person, so assignment must replace the list rather than append to
    // it.
    assigned.AddPerson(MakePerson(&assigned, 9, "replaced"));
    assigned = *source;
    // Changing and then destroying the source proves that neither copy shares person records with
    // it.
    source->GetFirstPerson()->SetLastName("changed in the source");
    source.reset();

    for (CQelGroup* copy : {&constructed, &assigned}) {
        EXPECT_EQ(copy->GetName(), "Rowing");
        EXPECT_EQ(LastNames(*copy), (std::vector<std::string>{"Ahonen", "Berg"}));
        CQelPerson* first = copy->GetFirstPerson();
        // A person whose group was the source now points at the copy that holds it.
        EXPECT_EQ(&first->RequireGroup(), copy);
        // A person that belonged to another group still does.
        EXPECT_EQ(copy->GetNextPerson()->GetGroup(), &elsewhere);
    }
}

TEST(CQelGroupTest, PersonWithoutGroupRaises)
{
    const CQelPerson person;
    // A default-constructed person has no group, so RequireGroup throws instead of returning a
    // reference.
    EXPECT_THROW(person.RequireGroup(), EMissingReference);
}

TEST(CQelGroupTest, CopiedFieldsAreTheDescriptionAndCreatedButNeverTheIdentity)
{
    CQelGroup source;
    source.SetID(7);
    source.SetName("Sprinters");
    source.SetContactLastName("Meyer");
    source.SetContactFirstName("Anna");
    source.SetContactPhone("0123");
    source.SetContactEmail("a@b.c");
    source.SetAdditionalInfo("Tuesdays");
    source.SetCreated(41459.586805555555);
    source.SetOldID("G12");
    source.AddPerson(MakePerson(&source, 1, "Smith"));

    CQelGroup target;
    target.SetID(3);
    target.SetOldID("G4");
    target.AddPerson(MakePerson(&target, 2, "Jones"));
    // Name, contact details, additional info and the created stamp come across; the target keeps
    // its ID, old ID and persons.
    target.CopyFieldsFrom(source);

    EXPECT_EQ(target.GetName(), "Sprinters");
    EXPECT_EQ(target.GetContactLastName(), "Meyer");
    EXPECT_EQ(target.GetContactFirstName(), "Anna");
    EXPECT_EQ(target.GetContactPhone(), "0123");
    EXPECT_EQ(target.GetContactEmail(), "a@b.c");
    EXPECT_EQ(target.GetAdditionalInfo(), "Tuesdays");
    // EXPECT_EQ rather than EXPECT_DOUBLE_EQ, because the created value must be copied bit for
    // bit.
    EXPECT_EQ(target.GetCreated(), 41459.586805555555); // exactly
    EXPECT_EQ(target.GetID(), 3);
    EXPECT_EQ(target.GetOldID(), "G4");
    EXPECT_EQ(LastNames(target), std::vector<std::string>{"Jones"});
}
