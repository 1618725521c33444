#pragma once

#include <optional>

#include "CQelGroup.h"
#include "CQelPerson.h"
#include "CQelProtocol.h"
#include "CQelTest.h"

// A result window's own copy of a test: the test with its bouts, its person,
// the name and contact fields of the person's group (without its persons) and
// its protocol, linked to each other as the originals are. A window built on
// it reads nothing the data manager owns, so a reload, a delete or another
// copy's change cannot leave it pointing at freed records. The links point
// inside the object, so it is neither copied nor moved.
class TestCopy {
public:
    // The test's bouts must be loaded.
    explicit TestCopy(const CQelTest& source);
    TestCopy(const TestCopy&) = delete;
    TestCopy& operator=(const TestCopy&) = delete;

    // Lets go of the logs of the test and its bouts (the copy shares them
    // with the source) once nothing reads them any more: a window that keeps
    // only what it made of them.
    void DropLogs();

    CQelTest& Test() { return test_; }
    const CQelTest& Test() const { return test_; }
    // Null when the source had none, as on the source.
    CQelPerson* Person() { return test_.GetPerson(); }
    const CQelProtocol* Protocol() const { return test_.GetProtocol(); }

private:
    std::optional<CQelGroup> group_;
    std::optional<CQelPerson> person_;
    std::optional<CQelProtocol> protocol_;
    CQelTest test_;
};
