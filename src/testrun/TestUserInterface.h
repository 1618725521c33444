#pragma once

#include "CQelTest.h"
#include "TestObserver.h"

// Questions the test run asks the user through the test window; asked on the
// user-interface thread.
class TestUserInterface : public TestObserver {
public:
    // Asks for the supervisor and the additional information of the test to
    // be stored and writes the answers into that test record. True.
    virtual bool AskTestInfo(CQelTest& test) = 0;
};
