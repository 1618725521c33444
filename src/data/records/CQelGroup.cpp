/*
 * Keeps each group's persons in a std::list that changes only by pushing, splicing or erasing
 * nodes, so a person's address stays fixed. A single cursor per group drives GetFirstPerson and
 * GetNextPerson: each removal first steps the cursor past the node it erases, and copying restarts
 * the walk. After a copy, persons whose group pointer named the source are re-pointed to the copy.
 */
#include "CQelGroup.h"

#include <algorithm>

// Members start at their defaults, and operator= then does the whole copy, including the cursor
// reset and the adoption of persons.
CQelGroup::CQelGroup(const CQelGroup& other)
{
    *this = other;
}

CQelGroup& CQelGroup::operator=(const CQelGroup& other)
{
    if (this == &other)
        return *this;
    id_ = other.id_;
    CopyFieldsFrom(other);
    oldID_ = other.oldID_;
    persons_ = other.persons_;
    // The walk restarts on this group's own list, because no iterator into the source's list may
    // be kept.
    cursor_ = persons_.begin();
    AdoptPersonsOf(other);
    return *this;
}

void CQelGroup::CopyFieldsFrom(const CQelGroup& other)
{
    name_ = other.name_;
    contactLastName_ = other.contactLastName_;
    contactFirstName_ = other.contactFirstName_;
    contactPhone_ = other.contactPhone_;
    contactEmail_ = other.contactEmail_;
    additionalInfo_ = other.additionalInfo_;
    created_ = other.created_;
}

// Without this a copy that outlives its source would hand out persons whose
// group pointer dangles.
void CQelGroup::AdoptPersonsOf(const CQelGroup& source)
{
    for (CQelPerson& person : persons_) {
        if (person.GetGroup() == &source)
            person.SetGroup(this);
    }
}

CQelPerson* CQelGroup::AddPerson(const CQelPerson& person)
{
    persons_.push_back(person);
    return &persons_.back();
}

void CQelGroup::AppendPersons(std::list<CQelPerson>&& persons)
{
    persons_.splice(persons_.end(), persons);
}

bool CQelGroup::RemovePerson(const CQelPerson& person)
{
    // The argument may be one of the persons about to be erased.
    const std::int32_t id = person.GetID();
    // Erases every match, so persons with IDs 3, 5 and 3 leave only 5. The cursor steps past an
    // erased node, so a walk in progress goes on with the next person.
    for (auto it = persons_.begin(); it != persons_.end();) {
        if (it->GetID() != id) {
            ++it;
            continue;
        }
        if (it == cursor_)
            ++cursor_;
        it = persons_.erase(it);
    }
    return true;
}

bool CQelGroup::DropPerson(const CQelPerson& person)
{
    // Matches by address, not by ID.
    const auto found = std::find_if(persons_.begin(), persons_.end(),
                                    [&person](const CQelPerson& p) { return &p == &person; });
    if (found == persons_.end())
        return false;
    if (found == cursor_)
        ++cursor_;
    persons_.erase(found);
    return true;
}

CQelPerson* CQelGroup::GetFirstPerson()
{
    cursor_ = persons_.begin();
    return GetNextPerson();
}

CQelPerson* CQelGroup::GetNextPerson()
{
    if (cursor_ == persons_.end())
        return nullptr;
    return &*cursor_++;
}

CQelPerson* CQelGroup::TakePerson(CQelGroup& from, CQelPerson& person)
{
    const auto found = std::find_if(from.persons_.begin(), from.persons_.end(),
                                    [&person](const CQelPerson& p) { return &p == &person; });
    if (found == from.persons_.end())
        return nullptr;
    // The other group's walk must not stand on the node that leaves it.
    if (from.cursor_ == found)
        ++from.cursor_;
    // Splicing relinks the node itself, so the person keeps its address and pointers to it stay
    // valid.
    persons_.splice(persons_.end(), from.persons_, found);
    person.SetGroup(this);
    return &person;
}
