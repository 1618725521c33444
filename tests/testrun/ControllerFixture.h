#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CQelBDataManager.h"
#include "DirectDispatcher.h"
#include "ErgometerSimulator.h"
#include "FakeUiThread.h"
#include "NotificationRecorder.h"
#include "ScriptedBikeInterface.h"
#include "Settings.h"
#include "SqliteTestFile.h"
#include "TempProgramFolder.h"
#include "TestController.h"
#include "TestEventRecorder.h"
#include "TestInfoAnswerer.h"
#include "TestSystemFactory.h"

// Hands the controller a recording view, an answering user interface, a
// dispatcher (direct, or onto a fake user-interface thread) and a scripted
// ergometer (or, with useSerialPort, the serial port of the settings). The
// pointers are to the products the controller owns.
class ControllerFactory : public TestSystemFactory {
public:
    std::unique_ptr<TestView> MakeTestView() override;
    std::unique_ptr<TestUserInterface> MakeTestUserInterface() override;
    std::unique_ptr<UiDispatcher> MakeUiDispatcher() override;
    std::unique_ptr<BikeInterface> MakeBikeInterface() override;

    TestEventRecorder* view = nullptr;
    TestInfoAnswerer* userInterface = nullptr;
    ScriptedBikeInterface* bike = nullptr;
    FakeUiThread* uiThread = nullptr;
    bool useSerialPort = false;
};

// Whole test runs on a temporary database file: a person with test settings
// of 80 kg, a protocol made by the test, the sampling variable 2692 (one
// magnet). The test's own thread plays the timer thread (manual ticks) and,
// unless a fake one is set, the user-interface thread.
class ControllerTest : public ::testing::Test {
protected:
    ControllerTest();

    // Stored with the manager, work time 3 s.
    void MakeProtocol(std::int32_t brakeType, const std::vector<double>& weights, std::int32_t startType,
                      std::int32_t startRate = 0);
    TestController& MakeController();

    // Sends one message through the scripted ergometer or the simulator.
    void Send(std::uint8_t code, std::uint32_t stamp);
    // Sends flywheel pulses and waits until the listeners have had them.
    void Pulses(const std::vector<std::uint32_t>& stamps);
    // Sends the basket drop and waits until the bout runs.
    void Drop(std::uint32_t stamp);
    // The timer's ticks up to the end of the bout.
    void Tick(int ticks = 3);
    // One bout of start type 1 from an armed state: two pulses, the drop at
    // base + 20 000, three pulses, the end. The stored log is
    // base, base + 13 248, -1, base + 20 000, base + 26 496, base + 39 744, base + 52 992.
    void RunBout(std::uint32_t base);
    static std::vector<std::int32_t> BoutLog(std::uint32_t base);

    int Count(const std::string& eventPrefix) const;
    std::int64_t Rows(const std::string& tableAndCondition);
    std::vector<std::int32_t> StoredFlywheelLog(std::int32_t executeNumber);
    std::vector<std::string> Questions() const;

    TempProgramFolder folder;
    NotificationRecorder notices;
    SqliteTestFile file;
    std::unique_ptr<CQelBDataManager> manager;
    Settings settings;
    ControllerFactory factory;
    CQelPerson* person = nullptr;
    CQelTestSettings testSettings;
    CQelProtocol* protocol = nullptr;
    std::unique_ptr<ErgometerSimulator> ergometer; // when set, messages go through the serial port
    std::unique_ptr<TestController> controller;
};
