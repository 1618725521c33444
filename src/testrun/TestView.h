#pragma once

#include <cstdint>
#include <string>

#include "TestObserver.h"

// The test window as the test run sees it.
class TestView : public TestObserver {
public:
    virtual void OnSample(std::int32_t rpm, std::int32_t heartRate) = 0;
    // Text for the window's guidance box.
    virtual void ShowInfo(const std::string& text) = 0;
    // Text for a message box.
    virtual void ShowMessage(const std::string& text) = 0;
    // The link to the ergometer has gone: the live values stopped.
    virtual void OnConnectionLost() = 0;
};
