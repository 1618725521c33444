#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CQelBDataManager.h"
#include "ErgometerSimulator.h"
#include "NotificationRecorder.h"
#include "RecordingBeeper.h"
#include "Settings.h"
#include "SqliteTestFile.h"
#include "TWingateTestForm.h"
#include "TempProgramFolder.h"
#include "WindowTestFactory.h"

// A test window on a temporary database for a person with test settings of
// 80 kg and a protocol the test describes, its real controller on a scripted
// ergometer or the ergometer simulator. The test plays the rest of the
// controller by posting the test-window messages itself, or rides bouts.
class TestWindowTest : public ::testing::Test {
protected:
    TestWindowTest();
    ~TestWindowTest() override;

    struct Protocol {
        std::int32_t startType = 1;
        std::vector<double> weights{7.5};
        std::int32_t restTime = 3;
        std::int32_t workTime = 2;
        std::int32_t brakeType = 0;
    };
    TWingateTestForm& Open(const Protocol& protocol, bool metric = true);
    // Windows opened from now on read the simulator behind the port of the
    // settings; a new one replaces the last (an adapter plugged in again).
    void UseErgometer();

    // What the controller would post; delivered before it returns.
    void PostState(std::uint8_t state);
    void PostSample(std::int32_t rpm, std::int32_t heartRate = 0);
    void PostTime(std::int32_t seconds);
    void Deliver();

    // When the basket drops in a ridden bout: after two pulses, as in a
    // bout; or before any, which leaves a log with nothing before its start,
    // so that the bout fails at its end.
    enum class Drop { AfterTwoPulses, BeforeAnyPulse };
    // Rides the armed bout (start type 1): pulses and the basket drop, then
    // the timer's ticks to the bout's end. What the end sets off on the
    // user-interface thread is left queued. False when the bout never
    // started.
    bool RideArmedBout(Drop drop = Drop::AfterTwoPulses);
    // The same up to the bout's start; the pulses that were sent.
    std::optional<std::vector<std::uint32_t>> StartArmedBout(Drop drop = Drop::AfterTwoPulses);
    // The buttons' captions and states, as Button gives them.
    std::string Buttons();

    template <class T>
    T& Control(const char* name)
    {
        T* control = window->findChild<T*>(name);
        if (control == nullptr)
            throw std::runtime_error(std::string("no control ") + name);
        return *control;
    }
    std::string LabelText(const char* name) { return Control<QLabel>(name).text().toStdString(); }
    std::string Memo();
    std::string BoutStatus(int row);
    // "Start Timer+" for an enabled button with that caption, "Stop-" for a
    // disabled one.
    std::string Button(const char* name);

    TempProgramFolder folder;
    std::unique_ptr<ErgometerSimulator> ergometer; // when set, the window reads it
    NotificationRecorder notices;
    SqliteTestFile file;
    std::unique_ptr<CQelBDataManager> manager;
    Settings settings;
    WindowTestFactory factory;
    RecordingBeeper beeper;
    CQelPerson* person = nullptr;
    CQelTestSettings testSettings;
    CQelProtocol* protocol = nullptr;
    std::unique_ptr<TWingateTestForm> window;

private:
    // Through the scripted ergometer or the simulator.
    void Send(std::uint8_t code, std::uint32_t stamp);

    // Counts the pedal rates that reach the window, which come after the
    // starter and the logger have heard their pulse.
    struct SampleCount : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override;
        int count = 0;
    } samples_;
    std::uint32_t nextStamp_ = 100000;
};
