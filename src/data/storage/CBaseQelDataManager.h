#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CGroupQelDataCtrl.h"
#include "CPersonQelDataCtrl.h"
#include "CQelGroup.h"
#include "CQelPerson.h"
#include "CaQelDatabase.h"
#include "Exception.h"

// Owns the connection to one database file and keeps every group with its
// persons in memory. Operations write the file at once and keep the cache
// in step. Cached groups and persons keep their addresses until that very
// record is removed or the cache is rebuilt (SetDatabase, Reload).
class CBaseQelDataManager {
public:
    // An operation that needs the file was called before the manager had one
    // (the program-wide manager before its first SetDatabase).
    class ENoDatabase : public Exception {
    public:
        ENoDatabase() : Exception("No database is open.") {}
    };

    CBaseQelDataManager(const CBaseQelDataManager&) = delete;
    CBaseQelDataManager& operator=(const CBaseQelDataManager&) = delete;

    // Binds the manager to a connection and rebuilds every cache. The
    // previous connection, if any, is closed once nothing refers to it.
    void SetDatabase(std::unique_ptr<CaQelDatabase> database);
    // Rebuilds every cache on the connection the manager holds, which must
    // be the one given (raises std::logic_error otherwise).
    void SetDatabase(CaQelDatabase& database);

    // Checks whether the person may go; tells the user why not.
    virtual bool CanRemovePerson(CQelPerson& person) = 0;
    // Rebuilds every cache but the groups and persons.
    virtual void Reload() = 0;
    virtual std::int32_t CountTests() = 0;

    // Null before the first SetDatabase of the program-wide manager.
    CaQelDatabase* GetDatabase() const { return database_.get(); }
    // Callers may edit the cached records in place (then store them with the
    // Update operations) but add and remove only through the manager.
    std::list<CQelGroup>& GetGroups() { return groups_; }
    const std::list<CQelGroup>& GetGroups() const { return groups_; }

    // Stores the group (giving it its ID and Created) and caches a copy with
    // the persons it holds; null, with nothing cached, when it was not stored.
    CQelGroup* AddGroup(CQelGroup& group);
    // Writes what an edit changed: only the fields in which the group
    // differs from before, the group as it was before the edit, so that
    // what another copy changed meanwhile in the other fields stays; nothing
    // when none differs. When another copy removed the group meanwhile, it
    // is stored again whole from the record (a new ID and Created) and the
    // user is told.
    bool UpdateGroup(CQelGroup& group, const CQelGroup& before);
    // Removes each person the group shows as RemovePerson does, then the
    // group; stops at the first person that cannot be removed. A person
    // another copy has moved out of the group since stays where he is now,
    // whole. The group stays, and the user is told, while the file holds a
    // person in it that this copy has not shown (another copy added him or
    // moved him in). A group that another copy removed already counts as
    // removed. Exactly this group leaves the cache: a newer one that took
    // its ID stays.
    bool RemoveGroup(CQelGroup& group);
    // Stores the person (ID, Created) and caches a copy in the person's own
    // group; null, with nothing cached, when it was not stored. A group that
    // another copy removed meanwhile is stored again first (KeepPersonStored).
    CQelPerson* AddPerson(CQelPerson& person);
    // Writes what an edit changed, as UpdateGroup does; never the person's
    // group, which only MovePerson changes. A person that another copy
    // removed meanwhile is stored again whole as KeepPersonStored does.
    bool UpdatePerson(CQelPerson& person, const CQelPerson& before);
    // Moves the person to another group: its group in the row first, and
    // nothing else of it (a person or target group that another copy removed
    // meanwhile is stored again, the person into the target), and only when
    // that was written the person object itself, which keeps its address
    // (and so its cached tests and every pointer to it).
    bool MovePerson(CQelPerson& person, CQelGroup& target);
    // Removes the person with everything stored for him, all or nothing,
    // but only the person the user saw: while the file holds a test of his
    // that this copy has not shown (another copy ran it for him or gave it
    // to him), or another copy has moved him to another group, nothing is
    // removed and the user is told. A person that another copy removed
    // already counts as removed. Exactly this person leaves the cache: a
    // newer one that took the ID stays.
    bool RemovePerson(CQelPerson& person);
    // Drops from the cache exactly this group (with its persons) or person,
    // whose row a rolled-back transaction took away again; writes nothing.
    // Kept, it would share its ID with the next record stored.
    void ForgetRolledBack(CQelGroup& group);
    void ForgetRolledBack(CQelPerson& person);

    // What KeepPersonStored, or the keeping of another record's row, found.
    enum class StoredRow { Stored, StoredAgain, Failed };
    using PersonRow = StoredRow;
    // Makes sure that the cached person's row is still in the file, the very
    // row the person was read from or stored as (its ID with its Created):
    // another running copy may have removed the person, and a new person may
    // since have taken the ID. When it is gone, the person is stored again
    // from the record (a new ID and Created, written into the cached person,
    // whose tests stay cached with it) in its group, the group being stored
    // again as well when it is gone too, and the user is told. Runs in the
    // caller's transaction when one is open, so that whatever the caller then
    // stores for the person lands on a row that is there.
    PersonRow KeepPersonStored(CQelPerson& person);
    // The same for a person being edited: asRead is the person as this copy
    // read him, before the edit, by which his row is known.
    PersonRow KeepPersonStored(CQelPerson& person, const CQelPerson& asRead);
    // The messages that a person or group was stored again wait until the
    // outermost transaction on the file has ended, so that no message box
    // keeps the file locked for the other copies while the user reads it:
    // shown when that transaction committed, dropped when it rolled back.
    // The manager's own operations release them; a run that holds its own
    // transaction around them does so after its commit or rollback. Does
    // nothing while a transaction is still open.
    void ReleaseHeldMessages(bool committed);

    // One shared walk over the groups; both return null past the end. The
    // look-ups below restart it.
    CQelGroup* GetFirstGroup();
    CQelGroup* GetNextGroup();
    // The first cached group equal in name and contact name; writes its ID
    // into group.
    bool GroupExists(CQelGroup& group);
    // The first person of the person's group (found by ID) equal in name,
    // sex and date of birth; writes its ID into person.
    bool PersonExists(CQelPerson& person);
    std::int32_t CountPersons();
    // The groups with their persons as the file holds them now, read as a
    // reload reads them but into a list of the caller's: the cache stays as
    // it is. Nothing when they could not be read.
    std::optional<std::list<CQelGroup>> ReadGroups();

protected:
    CBaseQelDataManager() = default;
    // Takes the connection and loads the groups and their persons; the
    // derived class then runs Reload.
    explicit CBaseQelDataManager(std::unique_ptr<CaQelDatabase> database);
    // A manager is destroyed as its own class.
    ~CBaseQelDataManager() = default;

    // Deletes the rows that hang on the person, inside the transaction that
    // then deletes the person.
    virtual bool DeletePersonRows(CQelPerson& person) = 0;
    // Whether the file holds rows of the person that this copy has not shown
    // under him; nothing when that could not be told.
    virtual std::optional<bool> HoldsUnseenRowsOf(CQelPerson& person) = 0;
    // Forgets what is cached for a person object that is about to go.
    virtual void ForgetPerson(const CQelPerson& person) = 0;

    // Runs write in a transaction of its own (a savepoint inside an open
    // one) and commits it when write returns true. Says why when the
    // transaction could not begin or commit, once it has ended, and then
    // releases the held messages.
    bool WriteInTransaction(const std::function<bool()>& write);
    // The texts that tell the user why a record was stored again.
    static std::string NameOf(const CQelPerson& person);
    static std::string RemovedMeanwhile(const std::string& what);
    // what + " had been " + how + " by another user of the file …", the
    // start of every text that tells of another copy's change.
    static std::string ChangedMeanwhile(const std::string& what, const std::string& how);
    static std::string Quoted(const std::string& text);
    // Keeps such a text for ReleaseHeldMessages.
    void HoldMessage(std::string text);
    // What KeepPersonStored and its kind share: in a transaction of its own
    // (a savepoint inside the caller's), whether the record's row is still
    // the very row (nothing when that could not be told), and when it is
    // gone, storeAgain, which stores the record again and holds the message
    // that says so.
    StoredRow KeepStored(const std::function<std::optional<bool>()>& isStored, const std::function<bool()>& storeAgain);

    // Whether the person's row is still the very row he was read from or
    // stored as (CPersonQelDataCtrl::IsStored); writes nothing.
    std::optional<bool> IsPersonStored(const CQelPerson& person);

    // The connection and the controllers made on it; before the first
    // SetDatabase these raise ENoDatabase instead of following a null pointer.
    CaQelDatabase& RequireDatabase() const;
    template <typename Ctrl>
    static Ctrl& Require(const std::unique_ptr<Ctrl>& ctrl)
    {
        if (!ctrl)
            throw ENoDatabase();
        return *ctrl;
    }

private:
    // How a removal of a person the user saw ended.
    enum class PersonRemoval { Removed, MovedAway, Refused };

    void LoadGroupsAndPersons();
    // RemovePerson's work. The group removal leaves a person another copy
    // moved away where he is and goes on, telling nothing of him (tellMoved
    // false): the tree's removal of the group's persons before it has told
    // of him already.
    PersonRemoval RemoveShownPerson(CQelPerson& person, bool tellMoved);
    // What the file holds of the person as this copy shows him: held only
    // while he is in the very group it shows him in. Nothing when that could
    // not be read.
    std::optional<RecordRow> RowOfShownPerson(const CQelPerson& person);
    // AddPerson's and MovePerson's write, which puts the person in his
    // group: the group is stored again first when another copy removed it,
    // and the user told so, naming the person after who ("the person ").
    bool WriteInKeptGroup(CQelPerson& person, const std::string& who, const std::function<bool()>& write);
    // Takes exactly this record (with what is cached for it) out of the
    // cache.
    void DropFromCache(CQelGroup& group);
    void DropFromCache(CQelPerson& person);
    // The group's part of KeepPersonStored, the group known by asRead (as
    // this copy read it); sets storedAgain when it was gone.
    bool KeepGroupStored(CQelGroup& group, const CQelGroup& asRead, bool& storedAgain);

    std::list<CQelGroup> groups_;
    std::list<CQelGroup>::iterator groupCursor_ = groups_.end();
    std::unique_ptr<CaQelDatabase> database_;
    std::unique_ptr<CGroupQelDataCtrl> groupCtrl_;
    std::unique_ptr<CPersonQelDataCtrl> personCtrl_;
    std::vector<std::string> heldMessages_;
};
