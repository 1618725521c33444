#include <QApplication>
#include <QWindow>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "BikeDataReader.h"
#include "DataLogRecorder.h"
#include "ErgometerSimulator.h"
#include "ModalDriver.h"
#include "QtWait.h"
#include "StringTable.h"
#include "TNewTestInfoForm.h"
#include "TestPersonFile.h"
#include "TestWindowFixture.h"

using namespace std::chrono_literals;

namespace {

// A click on the control as the X server delivers a person's.
void Click(QWidget& control)
{
    const QPoint centre = control.mapTo(control.window(), control.rect().center());
    const std::string command = "xdotool mousemove --window " + std::to_string(control.window()->winId()) + " " +
                                std::to_string(centre.x()) + " " + std::to_string(centre.y()) + " click 1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Text typed once the control has the keyboard: its window shown by the X
// server, given the input focus, and the control clicked into. Typed before
// the window is active, the keys would reach a control that has no focus.
void TypeInto(QWidget& control, const std::string& text)
{
    QWidget& window = *control.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
    const std::string focus = "xdotool windowfocus --sync " + std::to_string(window.winId());
    ASSERT_EQ(std::system(focus.c_str()), 0);
    Click(control);
    ASSERT_TRUE(ProcessEventsUntil([&] { return control.hasFocus(); }, 20s));
    const std::string type = "xdotool type --delay 5 '" + text + "'";
    ASSERT_EQ(std::system(type.c_str()), 0);
}

constexpr double kPulsesPerSecond = 6.0; // about 100 rpm with one magnet

// One bout as the ergometer sends it from `stamp` on: a second of pedalling,
// the basket drop, and pedalling past the end of a 2-second bout.
std::vector<ErgometerSimulator::Message> Bout(std::uint32_t& stamp)
{
    std::vector<ErgometerSimulator::Message> bout = ErgometerSimulator::Ride(stamp, 6, kPulsesPerSecond);
    stamp = bout.back().value + 4800;
    bout.push_back({kStartEventCode, stamp});
    std::vector<ErgometerSimulator::Message> ride = ErgometerSimulator::Ride(stamp + 4800, 16, kPulsesPerSecond);
    bout.insert(bout.end(), ride.begin(), ride.end());
    stamp = bout.back().value + 9600;
    return bout;
}

class TestWindowUnderXvfb : public TestWindowTest {
protected:
    bool WaitForMemo(int textId, std::chrono::milliseconds limit = 10s)
    {
        return ProcessEventsUntil([&] { return Memo().rfind(StringTable::Text(textId), 0) == 0; }, limit);
    }

    // The person's one test as the file holds it, with its bouts, read back
    // by a manager of its own (its person and protocol are not to be read).
    CQelTest StoredTest()
    {
        std::unique_ptr<CQelBDataManager> reader = OpenTestManager(file);
        const CQelPerson& stored = reader->GetGroups().front().GetPersons().front();
        std::list<CQelTest>& tests = reader->GetTests(const_cast<CQelPerson&>(stored));
        EXPECT_EQ(tests.size(), 1u);
        if (tests.empty())
            return CQelTest();
        reader->LoadBouts(tests.front());
        return tests.front();
    }

    // Plays the messages in real time while the window goes on.
    static bool Ride(ErgometerSimulator& ergometer, const std::vector<ErgometerSimulator::Message>& messages)
    {
        auto played = std::async(std::launch::async, [&ergometer, messages] {
            return ergometer.Play(messages, ErgometerSimulator::Pace::RealTime);
        });
        return ProcessEventsUntil([&] { return played.wait_for(0s) == std::future_status::ready; }, 15s) &&
               played.get();
    }
};

} // namespace

// Two bouts (work 2 s, rest 1 s) ridden by the simulator behind COM1: Start
// clicked, the rest counted down and the second bout armed by the window, the
// information dialog answered with keys; the file holds the test.
TEST_F(TestWindowUnderXvfb, TwoBoutsRiddenThroughTheSerialPortAreStored)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ErgometerSimulator ergometer(folder.Path(), 1);
    Settings::Instance().SetComPort(1);
    DataLogRecorder dataLog;
    QtSystemFactory realFactory; // the real serial port and timers
    SystemFactory* previous = SystemFactory::SetInstance(&realFactory);

    TWingateTestForm& form = Open({.startType = 1, .weights = {7.5, 7.5}, .restTime = 1, .workTime = 2});
    ASSERT_TRUE(ProcessEventsUntil([&] { return form.windowHandle() != nullptr && form.windowHandle()->isExposed(); }));
    ProcessEventsFor(300ms);
    Click(Control<QPushButton>("StartBitBtn"));
    ASSERT_TRUE(WaitForMemo(1004)) << Memo();
    SaveScreenshot(form, "TWingateTestForm-xvfb-armed");

    std::uint32_t stamp = 57600;
    std::vector<ErgometerSimulator::Message> sent;
    std::vector<std::string> boxes;
    for (int bout = 0; bout < 2; ++bout) {
        if (bout == 1) {
            ASSERT_TRUE(WaitForMemo(1004)) << "the second bout was not armed: " << Memo();
        }
        const std::vector<ErgometerSimulator::Message> ride = Bout(stamp);
        sent.insert(sent.end(), ride.begin(), ride.end());
        auto played = std::async(std::launch::async, [&ergometer, ride] {
            return ergometer.Play(ride, ErgometerSimulator::Pace::RealTime);
        });
        ASSERT_TRUE(WaitForMemo(1007)) << Memo();
        if (bout == 0) {
            ProcessEventsFor(1200ms);
            SaveScreenshot(form, "TWingateTestForm-xvfb-running");
        } else {
            // The dialog runs in a loop of its own: answered from inside it.
            WhenModal([&](QWidget& modal) {
                if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
                    boxes.push_back(box->text().toStdString());
                    box->accept();
                    return false;
                }
                auto* dialog = qobject_cast<TNewTestInfoForm*>(&modal);
                if (dialog == nullptr)
                    return false;
                TypeInto(*dialog->findChild<QLineEdit*>("SupervisorEdit"), "Dr Xvfb");
                EXPECT_TRUE(ProcessEventsUntil([&] { return dialog->GetSupervisor() == "Dr Xvfb"; }, 20s));
                Click(*dialog->findChild<QPushButton*>("OkBitBtn"));
                return true;
            });
        }
        ASSERT_TRUE(ProcessEventsUntil([&] { return played.wait_for(0s) == std::future_status::ready; }, 15s));
        ASSERT_TRUE(played.get());
    }

    ASSERT_TRUE(ProcessEventsUntil([&] { return window->GetController().GetStoredTest() != nullptr; }, 10s));
    ASSERT_TRUE(WaitForMemo(1001));
    ProcessEventsFor(300ms);
    SaveScreenshot(form, "TWingateTestForm-xvfb-finished");
    EXPECT_TRUE(notices.Texts().empty());
    EXPECT_TRUE(boxes.empty()) << boxes.front();

    // The data log heard every message the ergometer sent, in order.
    std::vector<std::string> expected;
    for (const ErgometerSimulator::Message& message : sent)
        expected.push_back(std::to_string(message.code) + "\t" + std::to_string(message.value));
    EXPECT_EQ(dataLog.Lines(), expected);

    window.reset();
    SystemFactory::SetInstance(previous);

    const CQelTest test = StoredTest();
    EXPECT_EQ(test.GetSupervisor(), "Dr Xvfb");
    ASSERT_EQ(test.GetBouts().size(), 2u);
    for (const auto& bout : test.GetBouts()) {
        int markers = 0;
        std::int64_t last = -1;
        bool increasing = true;
        for (std::int32_t value : bout.GetFlyWheelLog()) {
            if (value < 0) {
                ++markers;
                continue;
            }
            increasing = increasing && value > last;
            last = value;
        }
        EXPECT_EQ(markers, 1) << "bout " << bout.GetExecuteNumber();
        EXPECT_TRUE(increasing) << "bout " << bout.GetExecuteNumber();
    }
}

// Start, Stop, the rider pedalling on for a while nobody reads the port, then
// Restart: the stored bout holds only the pulses ridden after the restart.
// The basket is down (start type 3), so pedalling alone would start it.
TEST_F(TestWindowUnderXvfb, ABoutRestartedAfterAStopHoldsOnlyWhatWasRiddenAfterTheRestart)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ErgometerSimulator ergometer(folder.Path(), 1);
    Settings::Instance().SetComPort(1);
    QtSystemFactory realFactory;
    SystemFactory* previous = SystemFactory::SetInstance(&realFactory);

    TWingateTestForm& form = Open({.startType = 3, .weights = {7.5}, .workTime = 2});
    ASSERT_TRUE(ProcessEventsUntil([&] { return form.windowHandle() != nullptr && form.windowHandle()->isExposed(); }));
    ProcessEventsFor(300ms);
    Click(Control<QPushButton>("StartBitBtn"));
    ASSERT_TRUE(WaitForMemo(1004)) << Memo();
    Click(Control<QPushButton>("StopBitBtn"));
    ASSERT_TRUE(WaitForMemo(1000)) << Memo();

    // Quick pedalling for a second and a half, kept by the port.
    const std::vector<ErgometerSimulator::Message> unread = ErgometerSimulator::Ride(57600, 9, kPulsesPerSecond);
    ASSERT_TRUE(Ride(ergometer, unread));
    ASSERT_TRUE(ProcessEventsUntil([&] { return ergometer.PendingInput() == static_cast<int>(unread.size() * 8); }));

    ASSERT_EQ(Button("StartBitBtn"), "Restart+");
    Click(Control<QPushButton>("StartBitBtn"));
    ASSERT_TRUE(WaitForMemo(1004)) << Memo();
    // Slow strokes, then quick ones: the first quick pair starts the bout.
    std::vector<ErgometerSimulator::Message> ridden = ErgometerSimulator::Ride(10 * 57600, 3, 1.0);
    const std::vector<ErgometerSimulator::Message> quick = ErgometerSimulator::Ride(13 * 57600, 20, kPulsesPerSecond);
    ridden.insert(ridden.end(), quick.begin(), quick.end());
    WhenModalIs<TNewTestInfoForm>([](TNewTestInfoForm& dialog) { dialog.accept(); });
    ASSERT_TRUE(Ride(ergometer, ridden));
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->GetController().GetStoredTest() != nullptr; }, 10s));
    EXPECT_TRUE(notices.Texts().empty());
    window.reset();
    SystemFactory::SetInstance(previous);

    const CQelTest test = StoredTest();
    ASSERT_EQ(test.GetBouts().size(), 1u);
    const std::vector<std::uint32_t> pulses =
        ErgometerSimulator::PulseStamps(ErgometerSimulator::FromLog(test.GetBouts().front().GetFlyWheelLog()));
    const std::vector<std::uint32_t> sent = ErgometerSimulator::PulseStamps(ridden);
    // The bout ended by its timer before the rider stopped: what it holds is
    // the ride from its first stroke on.
    ASSERT_GE(pulses.size(), 10u);
    ASSERT_LE(pulses.size(), sent.size());
    EXPECT_TRUE(std::equal(pulses.begin(), pulses.end(), sent.begin()))
        << "first stored pulse " << pulses.front() << ", first ridden " << sent.front();
}
