#pragma once

#include <QEvent>

#include <cstdint>
#include <future>
#include <memory>
#include <string>

class CQelTest;
class QObject;

// The messages the test run sends to its window, as custom event types of
// the platform's numbers.
inline constexpr int WM_TEST_STATE = 1124;        // posted; wParam: state 1 to 5
inline constexpr int WM_TEST_TIME = 1125;         // posted; lParam: elapsed seconds
inline constexpr int WM_TEST_SAMPLE = 1126;       // posted; wParam: rpm, lParam: heart rate
inline constexpr int WM_TEST_INFO_REQUEST = 1127; // sent; the test record to fill
inline constexpr int WM_TEST_INFO_TEXT = 1128;    // sent; the text
inline constexpr int WM_TEST_MESSAGE = 1129;      // sent; the text
inline constexpr int WM_TEST_LINK_LOST = 1130;    // posted; the link to the ergometer has gone

// What the windows say when the link to the ergometer is lost.
inline constexpr const char* kConnectionLostText = "The connection to the ergometer was lost.";

// One test-window message. A sent message's sender waits until the event is
// gone: the window has handled it (after its dialog or message box closed),
// or the window went away before handling it.
class TestWindowEvent final : public QEvent {
public:
    TestWindowEvent(int message, std::int64_t wParam, std::int64_t lParam);
    // Releases a sender that waits for this event.
    ~TestWindowEvent() override;

    int Message() const { return static_cast<int>(type()); }
    std::int64_t WParam() const { return wParam_; }
    std::int64_t LParam() const { return lParam_; }

    // The text of WM_TEST_INFO_TEXT and WM_TEST_MESSAGE.
    std::string text;
    // The record WM_TEST_INFO_REQUEST fills.
    CQelTest* test = nullptr;

    // The test-window message an event handler got, or null for another
    // event.
    static TestWindowEvent* Take(QEvent* event);
    // Posts the event to the target and returns at once.
    static void Post(QObject& target, std::unique_ptr<TestWindowEvent> event);
    // Hands the event to the target and returns when it has been handled: at
    // once on the target's thread, else through the target's event queue.
    // The target's thread must never be waiting for the caller meanwhile.
    static void Send(QObject& target, std::unique_ptr<TestWindowEvent> event);

private:
    std::int64_t wParam_;
    std::int64_t lParam_;
    std::unique_ptr<std::promise<void>> reply_;
};

// The test window while it exists: set by its constructor before it makes
// its test controller, cleared by its destructor. The window adapters take it
// when they are made.
QObject* OpenTestWindow();
void SetOpenTestWindow(QObject* window);
