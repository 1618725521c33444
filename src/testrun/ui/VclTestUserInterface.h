#pragma once

#include "TestUserInterface.h"

class QObject;

// The test user interface on the open test window: state changes are posted
// to it, the information request is sent (the caller waits until the dialog
// has closed). With no window, nothing is asked.
class VclTestUserInterface final : public TestUserInterface {
public:
    VclTestUserInterface();

    void OnStateChanged(std::uint8_t state) override;
    void OnTick(std::int32_t) override {}
    bool AskTestInfo(CQelTest& test) override;

private:
    QObject* const window_;
};
