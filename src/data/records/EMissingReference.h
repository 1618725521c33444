#pragma once

#include <string>

#include "Exception.h"

// A record was used through a link to another record (a bout's test, a test's
// protocol, ...) that was never set. Raised instead of following a null link.
class EMissingReference : public Exception {
public:
    explicit EMissingReference(const std::string& message) : Exception(message) {}
};

// The record behind a link that must be set.
template <typename T>
T& RequireReference(T* link, const std::string& message)
{
    if (link == nullptr)
        throw EMissingReference(message);
    return *link;
}
