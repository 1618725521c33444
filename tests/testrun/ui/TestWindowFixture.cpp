/*
 * Runs a TWingateTestForm on a temporary database: the constructor makes the manager, a test
 * person and 80 kg test settings, and Open stores a protocol and shows the window. The Post
 * helpers play the controller by posting TestWindowEvents and delivering them at once, while Send
 * and StartArmedBout drive the real controller through the scripted bike or the simulator. The
 * sample filter counts the rate messages that reach the window, which is how a ridden bout is
 * known to have got there.
 */
#include "TestWindowFixture.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

#include "BikeDataReader.h"
#include "QtWait.h"
#include "StringTable.h"
#include "TestPersonFile.h"
#include "TestWindowEvent.h"

TestWindowTest::TestWindowTest()
{
    manager = OpenTestManager(file);
    settings.SetSamplingVariable(2692);
    person = AddTestPerson(*manager);
    testSettings.SetPerson(person);
    testSettings.SetPersonWeight(80.0);
    testSettings.SetSeatHeight(7);
    testSettings.SetTestTime(30);
    testSettings.SetStartFoot(1);
}

TestWindowTest::~TestWindowTest()
{
    // The window goes while the manager, settings and beeper it was given are still alive.
    window.reset();
}

TWingateTestForm& TestWindowTest::Open(const Protocol& wanted, bool metric)
{
    CQelProtocol made;
    made.SetName("Double sprint");
    made.SetBrakeType(wanted.brakeType);
    made.SetBrakeWeights(wanted.weights);
    made.SetWorkTime(wanted.workTime);
    made.SetRestTime(wanted.restTime);
    made.SetStartType(wanted.startType);
    made.SetRPMForAutoStart(80);
    protocol = manager->AddProtocol(made);
    window = std::make_unique<TWingateTestForm>(nullptr, *person, wanted.startType, metric, *protocol, testSettings,
                                                *manager, settings, &beeper);
    // Counting starts again for each window, as StartArmedBout measures from the current count.
    samples_.count = 0;
    window->installEventFilter(&samples_);
    window->show();
    Deliver(); // the ready state of the new test
    return *window;
}

void TestWindowTest::UseErgometer()
{
    factory.useSerialPort = true;
    // The old simulator is destroyed before the new one is made for the same folder and port, so
    // the two never exist at once.
    ergometer.reset(); // its pin goes with it
    ergometer = std::make_unique<ErgometerSimulator>(folder.Path(), Settings::Instance().GetComPort());
}

bool TestWindowTest::SampleCount::eventFilter(QObject*, QEvent* event)
{
    if (TestWindowEvent* message = TestWindowEvent::Take(event); message != nullptr && message->Message() == WM_TEST_SAMPLE)
        ++count;
    // Returning false lets the message go on to the window; the filter only watches.
    return false;
}

void TestWindowTest::PostState(std::uint8_t state)
{
    TestWindowEvent::Post(*window, std::make_unique<TestWindowEvent>(WM_TEST_STATE, state, 0));
    Deliver();
}

void TestWindowTest::PostSample(std::int32_t rpm, std::int32_t heartRate)
{
    TestWindowEvent::Post(*window, std::make_unique<TestWindowEvent>(WM_TEST_SAMPLE, rpm, heartRate));
    Deliver();
}

void TestWindowTest::PostTime(std::int32_t seconds)
{
    TestWindowEvent::Post(*window, std::make_unique<TestWindowEvent>(WM_TEST_TIME, 0, seconds));
    Deliver();
}

void TestWindowTest::Deliver()
{
    // Posted events first, then whatever they queued in turn, so a handler's own posts are also
    // handled.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

std::string TestWindowTest::Memo()
{
    return Control<QPlainTextEdit>("InfoMemo").toPlainText().toStdString();
}

std::string TestWindowTest::BoutStatus(int row)
{
    QTreeWidgetItem* item = Control<QTreeWidget>("BoutListView").topLevelItem(row);
    // Column 2 of the bout row; "no row" keeps a missing row from failing the comparison silently
    // as an empty string.
    return item != nullptr ? item->text(2).toStdString() : "no row";
}

std::string TestWindowTest::Button(const char* name)
{
    QPushButton& button = Control<QPushButton>(name);
    return button.text().toStdString() + (button.isEnabled() ? "+" : "-");
}

std::string TestWindowTest::Buttons()
{
    return Button("StartBitBtn") + Button("StopBitBtn") + Button("AnalysisBitBtn") + Button("HelpBitBtn");
}

void TestWindowTest::Send(std::uint8_t code, std::uint32_t stamp)
{
    if (ergometer)
        ASSERT_TRUE(ergometer->SendMessage({code, stamp}));
    else
        factory.bike->FeedMessage(code, stamp);
}

std::optional<std::vector<std::uint32_t>> TestWindowTest::StartArmedBout(Drop drop)
{
    // Each bout takes its own 100000-wide stamp range, so the stamps keep rising across bouts.
    const std::uint32_t base = nextStamp_;
    nextStamp_ += 100000;
    const std::vector<std::uint32_t> pulses{base, base + 13248, base + 26496, base + 39744, base + 52992};
    // The drop goes ahead of the pulse at this index: with AfterTwoPulses it is stamped 26496 −
    // 6496 = 20000 after the base, between the second and third pulses; with BeforeAnyPulse it is
    // 6496 before the first.
    const std::size_t before = drop == Drop::AfterTwoPulses ? 2 : 0;
    // One sample is expected for each of the five pulses on top of those already counted.
    const int samples = samples_.count + static_cast<int>(pulses.size());
    for (std::size_t i = 0; i < pulses.size(); ++i) {
        if (i == before)
            Send(kStartEventCode, pulses[i] - 6496);
        Send(kFlywheelPulseCode, pulses[i]);
    }
    // Fails when the samples never all arrive or the memo does not show text 1007.
    if (!ProcessEventsUntil([&] { return samples_.count >= samples; }) || Memo() != StringTable::Text(1007))
        return std::nullopt;
    return pulses;
}

bool TestWindowTest::RideArmedBout(Drop drop)
{
    if (!StartArmedBout(drop))
        return false;
    // One manual tick per second of work time takes the bout to its end.
    for (std::int32_t tick = 0; tick < protocol->GetWorkTime(); ++tick)
        factory.timer->Tick();
    return true;
}
