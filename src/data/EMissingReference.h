#pragma once

#include <string>

#include "Exception.h"

// A record was used through a link to another record (a bout's test, a test's
// protocol, ...) that was never set. Raised instead of following a null link.
class EMissingReference : public Exception {
public:
    explicit EMissingReference(const std::string& message) : Exception(message) {}
};
