#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CQelBDataManager.h"
#include "ManualTimer.h"
#include "NotificationRecorder.h"
#include "QtSystemFactory.h"
#include "RecordingBeeper.h"
#include "ScriptedBikeInterface.h"
#include "Settings.h"
#include "SqliteTestFile.h"
#include "TWingateTestForm.h"
#include "TempProgramFolder.h"

// The program's factory with a scripted ergometer and manual bout timers,
// installed for its lifetime.
class WindowTestFactory : public QtSystemFactory {
public:
    WindowTestFactory() : previous_(SetInstance(this)) {}
    ~WindowTestFactory() override { SetInstance(previous_); }

    std::unique_ptr<BikeInterface> MakeBikeInterface() override
    {
        auto made = std::make_unique<ScriptedBikeInterface>();
        bike = made.get();
        return made;
    }
    std::unique_ptr<Timer> MakeTimer(std::unique_ptr<TimerTask> task, std::int32_t intervalMs) override
    {
        auto made = std::make_unique<ManualTimer>(std::move(task), intervalMs);
        timer = made.get();
        return made;
    }

    ScriptedBikeInterface* bike = nullptr;
    ManualTimer* timer = nullptr;

private:
    SystemFactory* previous_;
};

// A test window on a temporary database for a person with test settings of
// 80 kg and a protocol the test describes, its real controller on a scripted
// ergometer. The test plays the rest of the controller by posting the
// test-window messages itself.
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

    // What the controller would post; delivered before it returns.
    void PostState(std::uint8_t state);
    void PostSample(std::int32_t rpm, std::int32_t heartRate = 0);
    void PostTime(std::int32_t seconds);
    void Deliver();

    // Rides the armed bout (start type 1) on the scripted ergometer: pulses,
    // the basket drop, pulses, then the timer's ticks to the bout's end. What
    // the end sets off on the user-interface thread is left queued. False
    // when the bout never started.
    bool RideArmedBout();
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
    std::uint32_t nextStamp_ = 100000;
};
