#include "CBaseQelDataManager.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "SqliteTransaction.h"
#include "UserNotification.h"

std::string CBaseQelDataManager::Quoted(const std::string& text)
{
    return "'" + text + "'";
}

std::string CBaseQelDataManager::NameOf(const CQelPerson& person)
{
    return Quoted(person.GetFirstName() + " " + person.GetLastName());
}

std::string CBaseQelDataManager::ChangedMeanwhile(const std::string& what, const std::string& how)
{
    return what + " had been " + how +
           " by another user of the file while this copy of the program still worked "
           "with it.\n\n";
}

std::string CBaseQelDataManager::RemovedMeanwhile(const std::string& what)
{
    return ChangedMeanwhile(what, "removed from the database");
}

CBaseQelDataManager::CBaseQelDataManager(std::unique_ptr<CaQelDatabase> database)
{
    if (!database)
        throw std::invalid_argument("A data manager needs a connection.");
    database_ = std::move(database);
    LoadGroupsAndPersons();
}

void CBaseQelDataManager::SetDatabase(std::unique_ptr<CaQelDatabase> database)
{
    if (!database)
        throw std::invalid_argument("A data manager needs a connection.");
    // The controllers of the derived class still refer to the old connection
    // until Reload replaces them.
    const std::unique_ptr<CaQelDatabase> previous = std::move(database_);
    database_ = std::move(database);
    LoadGroupsAndPersons();
    Reload();
}

void CBaseQelDataManager::SetDatabase(CaQelDatabase& database)
{
    if (&database != database_.get())
        throw std::logic_error("The data manager holds another connection.");
    LoadGroupsAndPersons();
    Reload();
}

std::optional<bool> CBaseQelDataManager::IsPersonStored(const CQelPerson& person)
{
    return Require(personCtrl_).IsStored(person);
}

CaQelDatabase& CBaseQelDataManager::RequireDatabase() const
{
    if (!database_)
        throw ENoDatabase();
    return *database_;
}

void CBaseQelDataManager::LoadGroupsAndPersons()
{
    personCtrl_.reset();
    groupCtrl_.reset();
    groups_.clear();
    groupCtrl_ = std::make_unique<CGroupQelDataCtrl>(*database_);
    personCtrl_ = std::make_unique<CPersonQelDataCtrl>(*database_);
    Require(groupCtrl_).LoadGroups(groups_);
    Require(personCtrl_).LoadAllPersons(groups_);
    groupCursor_ = groups_.end();
}

CQelGroup* CBaseQelDataManager::AddGroup(CQelGroup& group)
{
    if (!Require(groupCtrl_).Insert(group))
        return nullptr;
    return &groups_.emplace_back(group);
}

bool CBaseQelDataManager::UpdateGroup(CQelGroup& group, const CQelGroup& before)
{
    if (!CGroupQelDataCtrl::Edited(group, before))
        return true;
    // A group another copy removed may have left its ID to a newer group,
    // whose row the update would overwrite: the edited group is stored again.
    return WriteInTransaction([&] {
        // The group as this copy read it: its own ID (an editor's copy of
        // the fields keeps none) with the values from before the edit.
        CQelGroup asRead;
        asRead.CopyFieldsFrom(before);
        asRead.SetID(group.GetID());
        bool storedAgain = false;
        if (!KeepGroupStored(group, asRead, storedAgain) ||
            (!storedAgain && !Require(groupCtrl_).UpdateEdited(group, before)))
            return false;
        if (storedAgain)
            heldMessages_.push_back(RemovedMeanwhile("The group " + Quoted(group.GetName())) +
                                    "So that the changes are not written over another group, the group " +
                                    Quoted(group.GetName()) + " has been stored again with them.");
        return true;
    });
}

bool CBaseQelDataManager::RemoveGroup(CQelGroup& group)
{
    // Removing a person takes exactly that object out of the very list we
    // walk; the others keep their addresses.
    std::vector<CQelPerson*> persons;
    for (CQelPerson& person : group.GetPersons())
        persons.push_back(&person);
    for (CQelPerson* person : persons) {
        // A person another copy moved out stays where he is now, whole.
        if (RemoveShownPerson(*person, false) == PersonRemoval::Refused)
            return false;
    }
    std::string told;
    const bool removed = WriteInTransaction([&] {
        // A group another copy removed already may have left its ID to a
        // newer group, which stays.
        const std::optional<RecordRow> row = Require(groupCtrl_).Find(group);
        if (!row)
            return false;
        if (*row != RecordRow::Held)
            return true;
        // Persons this copy has not shown in the group (another copy added
        // them or moved them in since) are never removed unseen; without the
        // group they would be lost, or turn up in the next new group that
        // gets its ID.
        CQelPerson unseen(&group);
        const std::optional<bool> hasPersons = Require(personCtrl_).GroupHasPersons(group.GetID(), &unseen);
        if (!hasPersons)
            return false;
        if (*hasPersons) {
            told = ChangedMeanwhile("The person " + NameOf(unseen),
                                    "added to the group " + Quoted(group.GetName()) + ", or moved into it,") +
                   "The group " + Quoted(group.GetName()) + " has not been removed.";
            return false;
        }
        return Require(groupCtrl_).Delete(group);
    });
    if (!told.empty())
        ShowMessage(told);
    if (!removed)
        return false;
    DropFromCache(group);
    return true;
}

CQelPerson* CBaseQelDataManager::AddPerson(CQelPerson& person)
{
    CQelGroup& group = person.RequireGroup();
    const bool stored = WriteInTransaction([&] {
        return WriteInKeptGroup(person, "the new person ", [&] { return Require(personCtrl_).Insert(person); });
    });
    return stored ? group.AddPerson(person) : nullptr;
}

CBaseQelDataManager::PersonRow CBaseQelDataManager::KeepPersonStored(CQelPerson& person)
{
    return KeepPersonStored(person, person);
}

CBaseQelDataManager::PersonRow CBaseQelDataManager::KeepPersonStored(CQelPerson& person, const CQelPerson& asRead)
{
    return KeepStored([&] { return Require(personCtrl_).IsStored(asRead); },
                      [&] {
                          CQelGroup& group = person.RequireGroup();
                          bool groupStoredAgain = false;
                          if (!KeepGroupStored(group, group, groupStoredAgain) || !Require(personCtrl_).Insert(person))
                              return false;
                          std::string text = RemovedMeanwhile("The person " + NameOf(person)) +
                                             "So that nothing stored for " + NameOf(person) +
                                             " is lost or given to another person, " + NameOf(person) +
                                             " has been stored again in the group " + Quoted(group.GetName());
                          if (groupStoredAgain)
                              text += ", which had been removed as well and has been stored again too";
                          HoldMessage(text + ".");
                          return true;
                      });
}

CBaseQelDataManager::StoredRow CBaseQelDataManager::KeepStored(const std::function<std::optional<bool>()>& isStored,
                                                               const std::function<bool()>& storeAgain)
{
    StoredRow row = StoredRow::Failed;
    // Looked at under the write lock, so that nobody removes the row between
    // the look and the caller's write.
    const bool kept = WriteInTransaction([&] {
        const std::optional<bool> stored = isStored();
        if (!stored)
            return false;
        row = *stored ? StoredRow::Stored : StoredRow::StoredAgain;
        return *stored || storeAgain();
    });
    return kept ? row : StoredRow::Failed;
}

bool CBaseQelDataManager::WriteInTransaction(const std::function<bool()>& write)
{
    bool written = false;
    std::string error;
    {
        SqliteTransaction transaction(RequireDatabase());
        written = transaction.IsActive() && write() && transaction.Commit();
        error = transaction.ErrorText();
    }
    if (!error.empty())
        ShowMessage(error);
    ReleaseHeldMessages(written);
    return written;
}

void CBaseQelDataManager::HoldMessage(std::string text)
{
    heldMessages_.push_back(std::move(text));
}

void CBaseQelDataManager::ReleaseHeldMessages(bool committed)
{
    sqlite3* db = database_ ? database_->GetHandle() : nullptr;
    if (db != nullptr && sqlite3_get_autocommit(db) == 0)
        return;
    std::vector<std::string> messages;
    messages.swap(heldMessages_);
    if (!committed)
        return;
    for (const std::string& message : messages)
        ShowMessage(message);
}

bool CBaseQelDataManager::KeepGroupStored(CQelGroup& group, const CQelGroup& asRead, bool& storedAgain)
{
    const std::optional<bool> stored = Require(groupCtrl_).IsStored(asRead);
    if (!stored)
        return false;
    if (*stored)
        return true;
    storedAgain = Require(groupCtrl_).Insert(group);
    return storedAgain;
}

bool CBaseQelDataManager::WriteInKeptGroup(CQelPerson& person, const std::string& who,
                                           const std::function<bool()>& write)
{
    CQelGroup& group = person.RequireGroup();
    bool groupStoredAgain = false;
    if (!KeepGroupStored(group, group, groupStoredAgain) || !write())
        return false;
    if (groupStoredAgain)
        heldMessages_.push_back(RemovedMeanwhile("The group " + Quoted(group.GetName())) + "So that " + who +
                                NameOf(person) + " is not given to another group, the group " +
                                Quoted(group.GetName()) + " has been stored again.");
    return true;
}

bool CBaseQelDataManager::UpdatePerson(CQelPerson& person, const CQelPerson& before)
{
    if (!CPersonQelDataCtrl::Edited(person, before))
        return true;
    return WriteInTransaction([&] {
        // Gone, the person has just been stored whole from the record, in
        // its group.
        const PersonRow row = KeepPersonStored(person, before);
        if (row != PersonRow::Stored)
            return row == PersonRow::StoredAgain;
        return Require(personCtrl_).UpdateEdited(person, before);
    });
}

bool CBaseQelDataManager::MovePerson(CQelPerson& person, CQelGroup& target)
{
    CQelGroup& source = person.RequireGroup();
    if (&source == &target)
        return true;
    // A person or target group that another copy removed meanwhile is
    // stored again, the person in the target group.
    const CQelPerson asRead = person;
    person.SetGroup(&target);
    const bool moved = WriteInTransaction([&] {
        const PersonRow row = KeepPersonStored(person, asRead);
        if (row != PersonRow::Stored)
            return row == PersonRow::StoredAgain;
        return WriteInKeptGroup(person, "the person ", [&] { return Require(personCtrl_).MoveToGroup(person); });
    });
    if (!moved) {
        person.SetGroup(&source);
        return false;
    }
    target.TakePerson(source, person);
    return true;
}

bool CBaseQelDataManager::RemovePerson(CQelPerson& person)
{
    return RemoveShownPerson(person, true) == PersonRemoval::Removed;
}

CBaseQelDataManager::PersonRemoval CBaseQelDataManager::RemoveShownPerson(CQelPerson& person, bool tellMoved)
{
    // A person in no group is the caller's mistake, found before anything
    // is deleted rather than when the cache is tidied after.
    person.RequireGroup();
    if (!CanRemovePerson(person)) {
        ShowMessage("ERROR_REMOVING_PERSON_ABORTED");
        return PersonRemoval::Refused;
    }
    // Nothing while the file could not be read or written.
    std::optional<PersonRemoval> outcome;
    std::string told;
    {
        SqliteTransaction transaction(RequireDatabase());
        const std::optional<RecordRow> row = transaction.IsActive() ? RowOfShownPerson(person) : std::nullopt;
        const std::optional<bool> unseen = row == RecordRow::Held ? HoldsUnseenRowsOf(person) : false;
        if (row && unseen) {
            if (*row == RecordRow::Moved) {
                // The user saw the person in this group; another copy has
                // moved him since, and he goes nowhere unseen.
                outcome = PersonRemoval::MovedAway;
                if (tellMoved)
                    told = ChangedMeanwhile("The person " + NameOf(person), "moved to another group") + NameOf(person) +
                           " has not been removed.";
            } else if (*unseen) {
                outcome = PersonRemoval::Refused;
                told = ChangedMeanwhile("A test of " + NameOf(person), "run for the person or assigned to the person") +
                       NameOf(person) + " has not been removed, and nothing stored for the person has been deleted.";
            } else if ((*row != RecordRow::Held || (DeletePersonRows(person) && Require(personCtrl_).Delete(person))) &&
                       transaction.Commit()) {
                // Everything stored for the person went with him, so that
                // the next new person, who may get the same ID, starts clean.
                // A person another copy removed already may have left his ID
                // to a newer person, who keeps it with everything of his.
                outcome = PersonRemoval::Removed;
            }
        }
        if (outcome != PersonRemoval::Removed)
            transaction.Rollback();
    }
    if (!outcome) {
        ShowMessage("ERROR_UNABLE_TO_REMOVE_PERSON");
        return PersonRemoval::Refused;
    }
    if (!told.empty())
        ShowMessage(told);
    if (*outcome == PersonRemoval::Removed)
        DropFromCache(person);
    return *outcome;
}

std::optional<RecordRow> CBaseQelDataManager::RowOfShownPerson(const CQelPerson& person)
{
    const std::optional<RecordRow> row = Require(personCtrl_).Find(person);
    if (row != RecordRow::Held)
        return row;
    // His group's ID may have gone to a newer group since, into which
    // another copy then moved him.
    const std::optional<RecordRow> group = Require(groupCtrl_).Find(person.RequireGroup());
    if (!group)
        return std::nullopt;
    return *group == RecordRow::Held ? RecordRow::Held : RecordRow::Moved;
}

void CBaseQelDataManager::ForgetRolledBack(CQelGroup& group)
{
    DropFromCache(group);
}

void CBaseQelDataManager::ForgetRolledBack(CQelPerson& person)
{
    DropFromCache(person);
}

// By identity: a record that another copy removed meanwhile may share its ID
// with a newer one that this copy stored since, and that one stays.
void CBaseQelDataManager::DropFromCache(CQelGroup& group)
{
    for (const CQelPerson& person : group.GetPersons())
        ForgetPerson(person);
    for (auto it = groups_.begin(); it != groups_.end(); ++it) {
        if (&*it != &group)
            continue;
        if (it == groupCursor_)
            ++groupCursor_;
        groups_.erase(it);
        return;
    }
}

void CBaseQelDataManager::DropFromCache(CQelPerson& person)
{
    ForgetPerson(person);
    person.RequireGroup().DropPerson(person);
}

CQelGroup* CBaseQelDataManager::GetFirstGroup()
{
    groupCursor_ = groups_.begin();
    return GetNextGroup();
}

CQelGroup* CBaseQelDataManager::GetNextGroup()
{
    if (groupCursor_ == groups_.end())
        return nullptr;
    return &*groupCursor_++;
}

bool CBaseQelDataManager::GroupExists(CQelGroup& group)
{
    for (CQelGroup* cached = GetFirstGroup(); cached != nullptr; cached = GetNextGroup()) {
        if (cached->GetName() == group.GetName() && cached->GetContactLastName() == group.GetContactLastName() &&
            cached->GetContactFirstName() == group.GetContactFirstName()) {
            group.SetID(cached->GetID());
            return true;
        }
    }
    return false;
}

bool CBaseQelDataManager::PersonExists(CQelPerson& person)
{
    if (person.GetGroup() == nullptr)
        return false;
    CQelGroup* group = GetFirstGroup();
    while (group != nullptr && group->GetID() != person.GetGroup()->GetID())
        group = GetNextGroup();
    if (group == nullptr)
        return false;
    for (const CQelPerson& cached : group->GetPersons()) {
        if (cached.GetLastName() == person.GetLastName() && cached.GetFirstName() == person.GetFirstName() &&
            cached.GetSex() == person.GetSex() && cached.GetDateOfBirth() == person.GetDateOfBirth()) {
            person.SetID(cached.GetID());
            return true;
        }
    }
    return false;
}

std::int32_t CBaseQelDataManager::CountPersons()
{
    std::int32_t count = 0;
    for (CQelGroup* group = GetFirstGroup(); group != nullptr; group = GetNextGroup())
        count += static_cast<std::int32_t>(group->GetPersons().size());
    return count;
}

std::optional<std::list<CQelGroup>> CBaseQelDataManager::ReadGroups()
{
    std::list<CQelGroup> groups;
    if (Require(groupCtrl_).LoadGroups(groups) == 0 || !Require(personCtrl_).LoadAllPersons(groups))
        return std::nullopt;
    return groups;
}
