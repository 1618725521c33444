/*
 * Turns test-run reports into test-window events: ticks, samples and the link's loss are posted
 * and return at once, while texts are sent so that the caller waits; every call does nothing
 * without a window.
 */
#include "CustomTestView.h"

#include "TestWindowEvent.h"

void CustomTestView::OnTick(std::int32_t elapsedSeconds)
{
    if (window_ != nullptr)
        TestWindowEvent::Post(*window_, std::make_unique<TestWindowEvent>(WM_TEST_TIME, 0, elapsedSeconds));
}

void CustomTestView::OnSample(std::int32_t rpm, std::int32_t heartRate)
{
    if (window_ != nullptr)
        TestWindowEvent::Post(*window_, std::make_unique<TestWindowEvent>(WM_TEST_SAMPLE, rpm, heartRate));
}

void CustomTestView::OnConnectionLost()
{
    if (window_ != nullptr)
        TestWindowEvent::Post(*window_, std::make_unique<TestWindowEvent>(WM_TEST_LINK_LOST, 0, 0));
}

void CustomTestView::ShowInfo(const std::string& text)
{
    SendText(WM_TEST_INFO_TEXT, text);
}

void CustomTestView::ShowMessage(const std::string& text)
{
    SendText(WM_TEST_MESSAGE, text);
}

void CustomTestView::SendText(int message, const std::string& text)
{
    if (window_ == nullptr)
        return;
    // Text events carry zero numbers; the string travels in the event's text field.
    auto event = std::make_unique<TestWindowEvent>(message, 0, 0);
    event->text = text;
    TestWindowEvent::Send(*window_, std::move(event));
}

// Binds to whichever window OpenTestWindow gives when the view is made.
VclTestView::VclTestView() : CustomTestView(OpenTestWindow()) {}
