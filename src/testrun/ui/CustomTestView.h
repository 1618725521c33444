#pragma once

#include "TestView.h"

class QObject;

// A test view that reaches a window through the test-window messages: ticks,
// samples and the link's loss are posted, texts are sent (the caller waits until the window
// has shown them). With no window, nothing is shown.
class CustomTestView : public TestView {
public:
    explicit CustomTestView(QObject* window) : window_(window) {}

    void OnStateChanged(std::uint8_t) override {}
    void OnTick(std::int32_t elapsedSeconds) override;
    void OnSample(std::int32_t rpm, std::int32_t heartRate) override;
    void ShowInfo(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void OnConnectionLost() override;

private:
    void SendText(int message, const std::string& text);

    // The window outlives the test run that reports to it.
    QObject* const window_;
};

// The test view on the open test window.
class VclTestView final : public CustomTestView {
public:
    VclTestView();
};
