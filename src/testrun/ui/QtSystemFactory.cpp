/*
 * Makes the Qt-backed parts of the test run: the view on the open test window, its user interface,
 * the dispatcher and the QTimer-based window timer.
 */
#include "QtSystemFactory.h"

#include "CustomTestView.h"
#include "QtUiDispatcher.h"
#include "QtWindowTimer.h"
#include "VclTestUserInterface.h"

std::unique_ptr<TestView> QtSystemFactory::MakeTestView()
{
    return std::make_unique<VclTestView>();
}

std::unique_ptr<TestUserInterface> QtSystemFactory::MakeTestUserInterface()
{
    return std::make_unique<VclTestUserInterface>();
}

std::unique_ptr<UiDispatcher> QtSystemFactory::MakeUiDispatcher()
{
    return std::make_unique<QtUiDispatcher>();
}

// Ownership of the task passes to the timer.
std::unique_ptr<Timer> QtSystemFactory::MakeWindowTimer(std::unique_ptr<TimerTask> task, std::int32_t intervalMs)
{
    return std::make_unique<QtWindowTimer>(std::move(task), intervalMs);
}
