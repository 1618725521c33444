#pragma once

#include "SystemFactory.h"

// The program's factory: the plain one plus what needs the user interface,
// the window timer, the adapters on the open test window and the dispatcher
// to the user-interface thread. Make it on the user-interface thread and
// install it with SystemFactory::SetInstance at start-up.
class QtSystemFactory : public SystemFactory {
public:
    std::unique_ptr<TestView> MakeTestView() override;
    std::unique_ptr<TestUserInterface> MakeTestUserInterface() override;
    std::unique_ptr<UiDispatcher> MakeUiDispatcher() override;

protected:
    std::unique_ptr<Timer> MakeWindowTimer(std::unique_ptr<TimerTask> task, std::int32_t intervalMs) override;
};
