/*
 * Tests the Qt side of the system layer: QtWindowTimer ticking on the UI thread, the factory's
 * choice of timer by interval, and QtUiDispatcher running posted work on the UI thread. It also
 * covers the view and user-interface adapters that deliver TestWindowEvent messages to the window
 * registered with SetOpenTestWindow. Work is started on worker threads while the main thread pumps
 * Qt events with ProcessEventsUntil or ProcessEventsFor, because the tests expect every handler to
 * run on the UI thread. MessageWindow records each message as text together with its arriving
 * thread. WaitsOnAFutex reads /proc to tell when a sending thread has blocked.
 */
#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CQelTest.h"
#include "CustomTestView.h"
#include "FunctionTask.h"
#include "QtSystemFactory.h"
#include "QtUiDispatcher.h"
#include "QtWait.h"
#include "QtWindowTimer.h"
#include "TestWindowEvent.h"
#include "VclTestUserInterface.h"
#include "WaitFor.h"

using namespace std::chrono_literals;

namespace {

// Whether the thread sleeps in the kernel on a futex (a lock or a promise).
bool WaitsOnAFutex(pid_t thread)
{
    // Linux exposes, through this file, the kernel function a thread sleeps in. If the file cannot
    // be read, the line stays empty and the result is false.
    std::ifstream wchan("/proc/self/task/" + std::to_string(thread) + "/wchan");
    std::string where;
    std::getline(wchan, where);
    return where.find("futex") != std::string::npos;
}

// A window that keeps the test-window messages it receives as
// "message wParam lParam text", and the thread each arrived on.
class MessageWindow : public QObject {
public:
    bool event(QEvent* event) override
    {
        // Take yields null for any event that is not a test-window message, and such an event goes
        // to QObject's own handling.
        TestWindowEvent* message = TestWindowEvent::Take(event);
        if (message == nullptr)
            return QObject::event(event);
        // Writing the supervisor into the record the message carries is how the answer travels
        // back to the asking thread; the test reads it afterwards.
        if (message->test != nullptr)
            message->test->SetSupervisor("answered");
        std::string line = std::to_string(message->Message()) + " " + std::to_string(message->WParam()) + " " +
                           std::to_string(message->LParam());
        if (!message->text.empty())
            line += " " + message->text;
        received.push_back(line);
        // Records whether the message was handled on the application's main thread.
        onUiThread.push_back(QThread::currentThread() == qApp->thread());
        return true;
    }

    std::vector<std::string> received;
    std::vector<bool> onUiThread;
};

class OpenWindowGuard {
public:
    // The registration is global, so clearing it in the destructor keeps a failed ASSERT from
    // leaving a destroyed window registered for later tests.
    explicit OpenWindowGuard(QObject* window) { SetOpenTestWindow(window); }
    ~OpenWindowGuard() { SetOpenTestWindow(nullptr); }
};

} // namespace

TEST(QtWindowTimerTest, TicksOnTheUiThreadWhileStartedAlsoWhenStartedFromAnotherThread)
{
    std::atomic<int> ticks{0};
    std::atomic<bool> offThread{false};
    QtWindowTimer timer(MakeTask([&] {
                            ++ticks;
                            if (QThread::currentThread() != qApp->thread())
                                offThread = true;
                        }),
                        10);
    // Start is called off the UI thread and returns before any events are processed, yet the ticks
    // must still arrive on the UI thread.
    std::thread starter([&] { timer.Start(); });
    starter.join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return ticks >= 3; }));
    timer.Stop();
    const int atStop = ticks;
    // Pumping events for 50 ms after Stop shows that no queued tick still fires.
    ProcessEventsFor(50ms);
    EXPECT_EQ(ticks, atStop);
    EXPECT_FALSE(offThread);
}

TEST(QtWindowTimerTest, StopFromAnotherThreadEndsTheTicksBeforeItReturns)
{
    std::atomic<int> ticks{0};
    QtWindowTimer timer(MakeTask([&] { ++ticks; }), 5);
    timer.Start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return ticks >= 1; }));
    // Stop returns on the other thread before events are pumped again, and the count frozen at
    // that point must not grow afterwards.
    std::thread stopper([&] { timer.Stop(); });
    stopper.join();
    const int atStop = ticks;
    ProcessEventsFor(40ms);
    EXPECT_EQ(ticks, atStop);
}

TEST(QtWindowTimerTest, ZeroIntervalNeverTicks)
{
    std::atomic<int> ticks{0};
    QtWindowTimer timer(MakeTask([&] { ++ticks; }), 0);
    timer.Start();
    ProcessEventsFor(30ms);
    EXPECT_EQ(ticks, 0);
}

TEST(QtSystemFactoryTest, TimerOutsideTheMultimediaRangeFallsBackToTheWindowTimer)
{
    QtSystemFactory factory;
    // An interval of 0 gets a QtWindowTimer, while 1000 gets a different Timer type.
    std::unique_ptr<Timer> timer = factory.MakeTimer(MakeTask([] {}), 0);
    EXPECT_NE(dynamic_cast<QtWindowTimer*>(timer.get()), nullptr);
    std::unique_ptr<Timer> precise = factory.MakeTimer(MakeTask([] {}), 1000);
    EXPECT_EQ(dynamic_cast<QtWindowTimer*>(precise.get()), nullptr);
}

TEST(QtUiDispatcherTest, RunsCallsFromAnyThreadOnTheUiThreadInOrderAndDropsThemWhenDestroyed)
{
    std::vector<int> order;
    std::atomic<bool> offThread{false};
    auto dispatcher = QtSystemFactory().MakeUiDispatcher();
    std::thread poster([&] {
        // Posted from one worker thread. Nothing runs until the main thread pumps events, and then
        // the calls run in posting order.
        for (int i = 0; i < 5; ++i)
            dispatcher->Post([&, i] {
                order.push_back(i);
                if (QThread::currentThread() != qApp->thread())
                    offThread = true;
            });
    });
    poster.join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(offThread);

    bool ran = false;
    dispatcher->Post([&] { ran = true; });
    // Destroying the dispatcher before events are pumped discards the pending call.
    dispatcher.reset();
    ProcessEventsFor(20ms);
    EXPECT_FALSE(ran);
}

TEST(TestWindowAdaptersTest, PostAndSendTheMessagesOfTheirNumbersToTheOpenWindow)
{
    MessageWindow window;
    OpenWindowGuard open(&window);
    QtSystemFactory factory;
    std::unique_ptr<TestView> view = factory.MakeTestView();
    std::unique_ptr<TestUserInterface> ui = factory.MakeTestUserInterface();
    CQelTest record;

    std::thread worker([&] {
        view->OnStateChanged(3); // the view leaves states to the user interface
        ui->OnStateChanged(3);
        view->OnTick(7);
        ui->OnTick(8);
        view->OnSample(120, 61);
        view->ShowInfo("guidance"); // waits until the window has shown it
        view->ShowMessage("Bout failed!");
        EXPECT_TRUE(ui->AskTestInfo(record));
    });
    // The worker's sends block until the UI thread handles them, so the main thread must pump
    // events until all six messages arrive before joining.
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.received.size() == 6; }));
    worker.join();
    // The view forwards ticks and samples but not states, and the user interface forwards states
    // but not ticks, so eight calls give six messages, with the one from AskTestInfo last.
    EXPECT_EQ(window.received, (std::vector<std::string>{"1124 3 0", "1125 0 7", "1126 120 61", "1128 0 0 guidance",
                                                         "1129 0 0 Bout failed!", "1127 0 0"}));
    EXPECT_EQ(record.GetSupervisor(), "answered");
    EXPECT_EQ(window.onUiThread, std::vector<bool>(6, true));

    // On the window's own thread a sent message is handled before the call
    // returns.
    view->ShowMessage("direct");
    ASSERT_EQ(window.received.size(), 7u);
    EXPECT_EQ(window.received.back(), "1129 0 0 direct");
}

TEST(TestWindowAdaptersTest, ASenderIsReleasedWhenTheWindowGoesBeforeHandlingItsMessage)
{
    // The window is on the heap so that it can be destroyed while the worker is still blocked
    // sending to it.
    auto window = std::make_unique<MessageWindow>();
    CustomTestView view(window.get());
    std::atomic<pid_t> sender{0};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        // The kernel thread id names the worker's entry under /proc.
        sender = static_cast<pid_t>(syscall(SYS_gettid));
        view.ShowMessage("never shown");
        returned = true;
    });
    // Once the sender sleeps on its reply, the message is queued: the window
    // goes without handling it. A fixed pause instead would let a busy
    // machine free the window before the sender had even looked at it.
    ASSERT_TRUE(WaitFor([&] { return sender != 0; }));
    ASSERT_TRUE(WaitFor([&] { return WaitsOnAFutex(sender); }, 30s));
    EXPECT_FALSE(returned);
    // Destroying the window with the message still queued must release the blocked sender, so the
    // join returns.
    window.reset();
    worker.join();
    EXPECT_TRUE(returned);
}

TEST(TestWindowAdaptersTest, WithoutAnOpenWindowNothingIsShownOrAsked)
{
    // With no window, every call returns at once and AskTestInfo still reports success.
    CustomTestView view(nullptr);
    view.OnSample(1, 2);
    view.ShowMessage("nowhere");
    VclTestUserInterface ui;
    CQelTest record;
    EXPECT_TRUE(ui.AskTestInfo(record));
}
