#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "CQelPerson.h"

// One group and its persons. Persons live in a list so that a pointer to one
// stays valid while others are added or removed. Copies are deep, and a
// copy's persons that belonged to the source belong to the copy.
class CQelGroup {
public:
    CQelGroup() = default;
    CQelGroup(const CQelGroup& other);
    CQelGroup& operator=(const CQelGroup& other);
    ~CQelGroup() = default;

    std::int32_t GetID() const { return id_; }
    bool SetID(std::int32_t id) { id_ = id; return true; }
    const std::string& GetName() const { return name_; }
    bool SetName(const std::string& text) { name_ = text; return true; }
    const std::string& GetContactLastName() const { return contactLastName_; }
    bool SetContactLastName(const std::string& text) { contactLastName_ = text; return true; }
    const std::string& GetContactFirstName() const { return contactFirstName_; }
    bool SetContactFirstName(const std::string& text) { contactFirstName_ = text; return true; }
    const std::string& GetContactPhone() const { return contactPhone_; }
    bool SetContactPhone(const std::string& text) { contactPhone_ = text; return true; }
    const std::string& GetContactEmail() const { return contactEmail_; }
    bool SetContactEmail(const std::string& text) { contactEmail_ = text; return true; }
    const std::string& GetAdditionalInfo() const { return additionalInfo_; }
    bool SetAdditionalInfo(const std::string& text) { additionalInfo_ = text; return true; }
    double GetCreated() const { return created_; }
    bool SetCreated(double created) { created_ = created; return true; }
    // Key in the older database; set by the import only, never stored.
    const std::string& GetOldID() const { return oldID_; }
    bool SetOldID(const std::string& text) { oldID_ = text; return true; }

    // Takes the other group's description: name, contact, additional
    // information and Created, the exact double, so that a copy written to
    // another file keeps the group's own creation time. The ID stays, as it
    // belongs to the file this group lives in; so do the persons and the
    // older database's key, which only the import run that set it reads.
    void CopyFieldsFrom(const CQelGroup& other);

    // Persons may be edited in place; add and remove them only through the
    // operations below.
    std::list<CQelPerson>& GetPersons() { return persons_; }
    const std::list<CQelPerson>& GetPersons() const { return persons_; }
    // Appends a copy (its group pointer unchanged) and returns the stored copy.
    CQelPerson* AddPerson(const CQelPerson& person);
    // Moves the persons themselves (their group pointers unchanged) to the
    // end of the list, in their order; none is copied.
    void AppendPersons(std::list<CQelPerson>&& persons);
    // Moves the person object itself (its address stays) from the other
    // group's list to the end of this one, and makes this its group.
    CQelPerson* TakePerson(CQelGroup& from, CQelPerson& person);
    // Removes every person with the given person's ID.
    bool RemovePerson(const CQelPerson& person);
    // Removes exactly this person object, whatever others share its ID; false
    // when the group does not hold it.
    bool DropPerson(const CQelPerson& person);

    // Walk the persons once in order; both return null past the end.
    CQelPerson* GetFirstPerson();
    CQelPerson* GetNextPerson();

private:
    void AdoptPersonsOf(const CQelGroup& source);

    std::int32_t id_ = 0;
    std::string name_;
    std::string contactLastName_;
    std::string contactFirstName_;
    std::string contactPhone_;
    std::string contactEmail_;
    std::string additionalInfo_;
    double created_ = 0.0;
    std::string oldID_;
    std::list<CQelPerson> persons_;
    std::list<CQelPerson>::iterator cursor_ = persons_.begin();
};
