/*
 * Builds the controller tests' world. ControllerFactory hands the controller its products and
 * keeps raw pointers to the ones it made. ControllerTest opens a database with a person and test
 * settings, makes a protocol and a controller, and drives a bout by sending ergometer messages and
 * ticking the manual timer. Sends go to the ErgometerSimulator when one is set, otherwise to the
 * scripted bike interface, and each helper then waits for the view's recorded events to catch up.
 */
#include "ControllerFixture.h"

#include <algorithm>

#include "BikeDataReader.h"
#include "TestPersonFile.h"
#include "WaitFor.h"

std::unique_ptr<TestView> ControllerFactory::MakeTestView()
{
    // The factory keeps a non-owning pointer, valid only while the controller that owns the
    // product lives.
    auto made = std::make_unique<TestEventRecorder>();
    view = made.get();
    return made;
}

std::unique_ptr<TestUserInterface> ControllerFactory::MakeTestUserInterface()
{
    auto made = std::make_unique<TestInfoAnswerer>();
    userInterface = made.get();
    return made;
}

std::unique_ptr<UiDispatcher> ControllerFactory::MakeUiDispatcher()
{
    // A fake UI thread, when set, supplies the dispatcher; otherwise calls run directly on the
    // caller's thread.
    if (uiThread != nullptr)
        return uiThread->MakeDispatcher();
    return std::make_unique<DirectDispatcher>();
}

std::unique_ptr<BikeInterface> ControllerFactory::MakeBikeInterface()
{
    // With useSerialPort the serial interface is made and bike stays null, so Send then needs an
    // ergometer simulator.
    if (useSerialPort)
        return SystemFactory::MakeBikeInterface();
    auto made = std::make_unique<ScriptedBikeInterface>();
    bike = made.get();
    return made;
}

ControllerTest::ControllerTest()
{
    // The person is added through the manager opened here, and the test settings refer to that
    // person.
    manager = OpenTestManager(file);
    settings.SetSamplingVariable(2692);
    person = AddTestPerson(*manager);
    testSettings.SetPerson(person);
    testSettings.SetPersonWeight(80.0);
    testSettings.SetBrakeWeight(6000);
}

void ControllerTest::MakeProtocol(std::int32_t brakeType, const std::vector<double>& weights, std::int32_t startType,
                                  std::int32_t startRate)
{
    CQelProtocol made;
    made.SetName("Sprint");
    made.SetBrakeType(brakeType);
    made.SetBrakeWeights(weights);
    made.SetWorkTime(3);
    made.SetRestTime(5);
    made.SetStartType(startType);
    made.SetRPMForAutoStart(startRate);
    protocol = manager->AddProtocol(made);
    ASSERT_NE(protocol, nullptr);
}

TestController& ControllerTest::MakeController()
{
    // The old controller is destroyed before the new one is made, so the two never exist together.
    controller.reset();
    // protocol must already be set by MakeProtocol; it is dereferenced here.
    controller = std::make_unique<TestController>(*person, protocol->GetStartType(), testSettings, *protocol,
                                                  *manager, settings);
    return *controller;
}

void ControllerTest::Send(std::uint8_t code, std::uint32_t stamp)
{
    if (ergometer) {
        // An ASSERT in a void helper only leaves this helper; the calling test goes on unless it
        // checks for fatal failures.
        ASSERT_TRUE(ergometer->SendMessage({code, stamp}));
    } else {
        factory.bike->FeedMessage(code, stamp);
    }
}

void ControllerTest::Pulses(const std::vector<std::uint32_t>& stamps)
{
    // Counts from the samples already recorded, so earlier ones don't end the wait: 4 samples so
    // far and 2 stamps wait for 6.
    const int expected = Count("sample") + static_cast<int>(stamps.size());
    for (const std::uint32_t stamp : stamps)
        Send(kFlywheelPulseCode, stamp);
    ASSERT_TRUE(WaitFor([&] { return Count("sample") >= expected; }));
}

void ControllerTest::Drop(std::uint32_t stamp)
{
    // Waits for one more "state 3" event than there was before the drop.
    const int expected = Count("state 3") + 1;
    Send(kStartEventCode, stamp);
    ASSERT_TRUE(WaitFor([&] { return Count("state 3") >= expected; }));
}

void ControllerTest::Tick(int ticks)
{
    // Ticks only the most recently made timer.
    for (int tick = 0; tick < ticks; ++tick)
        factory.LastTimer()->Tick();
}

void ControllerTest::RunBout(std::uint32_t base)
{
    // Pulses 13 248 counts apart, with the drop at base + 20 000 between the second and third.
    Pulses({base, base + 13248});
    Drop(base + 20000);
    Pulses({base + 26496, base + 39744, base + 52992});
    Tick();
}

std::vector<std::int32_t> ControllerTest::BoutLog(std::uint32_t base)
{
    const auto b = static_cast<std::int32_t>(base);
    // -1 stands where the drop comes, followed by its stamp; this must agree with what RunBout
    // sends.
    return {b, b + 13248, -1, b + 20000, b + 26496, b + 39744, b + 52992};
}

int ControllerTest::Count(const std::string& eventPrefix) const
{
    const std::vector<std::string> events = factory.view->Events();
    // Matches by prefix, so "state 3" also counts any event beginning with it, such as "state 30".
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const std::string& event) {
        return event.compare(0, eventPrefix.size(), eventPrefix) == 0;
    }));
}

std::int64_t ControllerTest::Rows(const std::string& tableAndCondition)
{
    // The argument is pasted into the SQL as it stands, for example "KorvelQVXBouts WHERE
    // ExecuteNumber = 1".
    return file.QueryInt("SELECT COUNT(*) FROM " + tableAndCondition);
}

std::vector<std::int32_t> ControllerTest::StoredFlywheelLog(std::int32_t executeNumber)
{
    const std::string blob = file.QueryText("SELECT FlyWheelLog FROM KorvelQVXBouts WHERE ExecuteNumber = " +
                                            std::to_string(executeNumber));
    // DecodeLog turns the stored blob back into the 32-bit log values.
    return DecodeLog(blob.data(), blob.size());
}

std::vector<std::string> ControllerTest::Questions() const
{
    std::vector<std::string> texts;
    for (const Question& question : notices.Questions())
        texts.push_back(question.text);
    return texts;
}
