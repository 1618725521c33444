/*
 * Sets up AppDatabase's data manager on its own SQLite test file with one group named Rowers, then
 * stores persons, protocols and tests through that manager, turning any failed store into
 * std::runtime_error. Records are built as local values and handed to the manager; the references
 * returned are those the manager gave back.
 */
#include "AppDatabase.h"

#include <stdexcept>

#include "CQelDatabase_SQLite.h"

AppDatabase::AppDatabase()
{
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    if (!database->Open(file_.PathText()))
        throw std::runtime_error("cannot open the test database");
    // The database moves into the manager, which owns it from here on.
    manager_ = std::make_unique<CQelBDataManager>(std::move(database));
    CQelGroup group;
    group.SetName("Rowers");
    // Kept so every person added later belongs to the Rowers group.
    group_ = manager_->AddGroup(group);
}

CQelPerson& AppDatabase::AddPerson(const std::string& firstName, const std::string& lastName,
                                   std::int32_t weightGrams)
{
    CQelPerson person(group_);
    person.SetFirstName(firstName);
    person.SetLastName(lastName);
    person.SetWeight(weightGrams);
    CQelPerson* stored = manager_->AddPerson(person);
    if (stored == nullptr)
        throw std::runtime_error("cannot store the person");
    return *stored;
}

CQelProtocol& AppDatabase::AddProtocol(const std::string& name, const std::vector<double>& weights,
                                       const std::string& creator)
{
    CQelProtocol protocol;
    protocol.SetName(name);
    protocol.SetCreator(creator);
    protocol.SetBrakeWeights(weights);
    // Work time is fixed at 30 for each protocol stored here.
    protocol.SetWorkTime(30);
    CQelProtocol* stored = manager_->AddProtocol(protocol);
    if (stored == nullptr)
        throw std::runtime_error("cannot store the protocol");
    return *stored;
}

void AppDatabase::EditProtocol(CQelProtocol& protocol, const std::function<void(CQelProtocol&)>& change)
{
    // The change is applied to a copy; UpdateProtocol receives both the stored original and the
    // edited copy.
    CQelProtocol edited = protocol;
    change(edited);
    if (!manager_->UpdateProtocol(protocol, edited))
        throw std::runtime_error("cannot store the protocol");
}

void AppDatabase::AddTests(CQelPerson& person, const CQelProtocol* protocol, int count)
{
    for (int i = 0; i < count; ++i) {
        // Tests are named Test 1, Test 2 and so on; a count of zero or less stores none.
        CQelTest test(&person);
        test.SetName("Test " + std::to_string(i + 1));
        test.SetProtocol(protocol);
        if (manager_->AddTest(test) == nullptr)
            throw std::runtime_error("cannot store the test");
    }
}
