/*
 * Builds a person stamped with the current time and gives checked access to its group.
 */
#include "CQelPerson.h"

#include "DateTime.h"
#include "EMissingReference.h"

CQelPerson::CQelPerson(CQelGroup* group) : group_(group), created_(Now()) {}

CQelGroup& CQelPerson::RequireGroup() const
{
    if (group_ == nullptr)
        throw EMissingReference("The person belongs to no group.");
    return *group_;
}
