/*
 * Forwards test state changes and the test-information request to the window opened at
 * construction, as window events; with no window both do nothing, and the request still reports
 * success.
 */
#include "VclTestUserInterface.h"

#include "TestWindowEvent.h"

VclTestUserInterface::VclTestUserInterface() : window_(OpenTestWindow()) {}

void VclTestUserInterface::OnStateChanged(std::uint8_t state)
{
    if (window_ != nullptr)
        TestWindowEvent::Post(*window_, std::make_unique<TestWindowEvent>(WM_TEST_STATE, state, 0));
}

bool VclTestUserInterface::AskTestInfo(CQelTest& test)
{
    if (window_ != nullptr) {
        auto event = std::make_unique<TestWindowEvent>(WM_TEST_INFO_REQUEST, 0, 0);
        event->test = &test;
        TestWindowEvent::Send(*window_, std::move(event));
    }
    return true;
}
