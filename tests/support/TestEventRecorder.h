#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "EventList.h"
#include "TestView.h"

// A test view that keeps everything it hears as short texts, in order:
// "state 3", "tick 1", "sample 16 60", "info <text>", "message <text>",
// "lost".
// Safe to call from several threads. A hook may act on each event after it
// is recorded, on the caller's thread, as a window does: keep a message box
// open for a while, click a button when a state is shown.
class TestEventRecorder : public TestView {
public:
    void OnStateChanged(std::uint8_t state) override { Add("state " + std::to_string(state)); }
    void OnTick(std::int32_t elapsedSeconds) override { Add("tick " + std::to_string(elapsedSeconds)); }
    void OnSample(std::int32_t rpm, std::int32_t heartRate) override
    {
        Add("sample " + std::to_string(rpm) + " " + std::to_string(heartRate));
    }
    void ShowInfo(const std::string& text) override { Add("info " + text); }
    void ShowMessage(const std::string& text) override { Add("message " + text); }
    void OnConnectionLost() override { Add("lost"); }

    std::vector<std::string> Events() const { return events_.Events(); }
    // Set before the view is used.
    void SetHook(std::function<void(const std::string& event)> hook) { hook_ = std::move(hook); }
    void Clear() { events_.Clear(); }

private:
    void Add(const std::string& event)
    {
        events_.Add(event);
        if (hook_)
            hook_(event);
    }

    EventList<std::string> events_;
    std::function<void(const std::string&)> hook_;
};
