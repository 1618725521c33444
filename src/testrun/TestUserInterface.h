#pragma once

#include "TestObserver.h"

// Questions the test run asks the user through the test window.
class TestUserInterface : public TestObserver {
public:
    // Asks for the supervisor and the additional information of the test to
    // be stored and writes the answers into the test record.
    virtual bool AskTestInfo() = 0;
};
