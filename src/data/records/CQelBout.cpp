/*
 * Checked access from a bout to its owning test, which fails when the link is missing.
 */
#include "CQelBout.h"

#include "EMissingReference.h"

CQelTest& CQelBout::RequireTest() const
{
    if (test_ == nullptr)
        throw EMissingReference("The bout belongs to no test.");
    return *test_;
}
