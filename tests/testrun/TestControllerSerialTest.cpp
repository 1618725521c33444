#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "BikeDataReader.h"
#include "ControllerFixture.h"
#include "PulseLogGenerator.h"
#include "WaitFor.h"

// Whole tests through the serial port and the ergometer simulator on a
// pseudo-terminal.
namespace {

using Log = std::vector<std::int32_t>;
using Message = ErgometerSimulator::Message;
using Stamps = std::vector<std::uint32_t>;

Stamps StoredPulses(const Log& log)
{
    return ErgometerSimulator::PulseStamps(ErgometerSimulator::FromLog(log));
}

class ControllerSerialTest : public ControllerTest {
protected:
    ControllerSerialTest()
    {
        factory.useSerialPort = true;
        ergometer = std::make_unique<ErgometerSimulator>(folder.Path(), Settings::Instance().GetComPort());
    }
};

} // namespace

TEST_F(ControllerSerialTest, BasketDroppedByHandAcrossTheCounterWrap)
{
    MakeProtocol(0, {5.0, 6.5}, 1);
    MakeController();
    ASSERT_TRUE(controller->Arm());
    RunBout(100000);
    ASSERT_TRUE(controller->ResetAndArm());
    Pulses({268435000, 268435100});
    Drop(268435150);
    Pulses({50, 150});
    Tick();

    EXPECT_EQ(Rows("KorvelQVXTests"), 1);
    EXPECT_EQ(StoredFlywheelLog(0), (Log{100000, 113248, -1, 120000, 126496, 139744, 152992}));
    EXPECT_EQ(StoredFlywheelLog(1), (Log{268435000, 268435100, -1, 268435150, 268435505, 268435605}));
    EXPECT_EQ(Rows("KorvelQVXBouts WHERE ExecuteNumber = 0 AND BrakeWeight = 5.0"), 1);
    EXPECT_EQ(Rows("KorvelQVXBouts WHERE ExecuteNumber = 1 AND BrakeWeight = 6.5"), 1);
    EXPECT_TRUE(ergometer->Received().empty());
    EXPECT_TRUE(notices.Texts().empty());
}

// Fully automatic at 80 rpm: six pulses 11 600 counts apart (80.2 rpm) make
// the program send the start byte once; the ergometer drops the basket and
// its stamp is the bout's start.
TEST_F(ControllerSerialTest, FullyAutomaticStartSendsOneStartBytePerBout)
{
    MakeProtocol(0, {5.0, 6.5}, 2, 80);
    MakeController();
    ASSERT_TRUE(controller->Arm());
    const std::uint32_t bases[] = {100000, 1000000};
    for (std::size_t bout = 0; bout < 2; ++bout) {
        if (bout > 0) {
            ASSERT_TRUE(controller->ResetAndArm());
        }
        const std::uint32_t t = bases[bout];
        ergometer->AnswerStartCommand(std::chrono::milliseconds(0), t + 5 * 11600 + 5000);
        for (std::uint32_t pulse = 0; pulse < 6; ++pulse)
            Pulses({t + pulse * 11600});
        ASSERT_TRUE(ergometer->WaitForReceived(bout + 1));
        ASSERT_TRUE(WaitFor([&] { return Count("state 3") == static_cast<int>(bout) + 1; }));
        Pulses({t + 6 * 11600, t + 7 * 11600});
        Tick();
        EXPECT_EQ(ergometer->Received(), std::vector<std::uint8_t>(bout + 1, kStartCommand));
    }
    EXPECT_EQ(Rows("KorvelQVXTests"), 1);
    for (std::size_t bout = 0; bout < 2; ++bout) {
        Log expected;
        for (std::int32_t pulse = 0; pulse < 6; ++pulse)
            expected.push_back(static_cast<std::int32_t>(bases[bout]) + pulse * 11600);
        const std::int32_t drop = static_cast<std::int32_t>(bases[bout]) + 5 * 11600 + 5000;
        expected.insert(expected.end(), {-1, drop, drop - 5000 + 11600, drop - 5000 + 2 * 11600});
        EXPECT_EQ(StoredFlywheelLog(static_cast<std::int32_t>(bout)), expected);
    }
}

// A generated bout sent as the ergometer sends it (the basket dropped by
// hand half way through the log) is stored as the generator says a finished
// bout keeps it.
TEST_F(ControllerSerialTest, AGeneratedBoutReplayedFromItsRawLogIsStoredAsGenerated)
{
    MakeProtocol(0, {7.5}, 1);
    MakeController();
    BoutPlan plan;
    plan.Duration = 3;
    const GeneratedBout bout = PulseLogGenerator(SprintSetup{5}).NextBout(plan);
    const std::vector<ErgometerSimulator::Message> messages = ErgometerSimulator::FromLog(bout.RawLog);
    ASSERT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const ErgometerSimulator::Message& m) { return m.code == kStartEventCode; }),
              1);

    ASSERT_TRUE(controller->Arm());
    const int pulses = static_cast<int>(messages.size()) - 1;
    ASSERT_TRUE(ergometer->Play(messages, ErgometerSimulator::Pace::AsFastAsPossible));
    ASSERT_TRUE(WaitFor([&] { return Count("state 3") == 1 && Count("sample") >= pulses; }));
    Tick();

    EXPECT_EQ(Rows("KorvelQVXTests"), 1);
    EXPECT_EQ(StoredFlywheelLog(0), bout.StoredLog);
}

// The rider pedals while nobody reads the port: before Start, and while the
// bout is stopped. Whatever the start type, what queued meanwhile starts
// nothing, enters no log and makes the program send no start command, and
// neither does the pedalling heard before the stop: the bout holds only what
// was ridden after the restart, and the basket is dropped once.
TEST_F(ControllerSerialTest, WhatQueuedWhileNobodyReadStartsFillsAndDropsNothing)
{
    constexpr double kQuick = 6.0; // pulses a second: 97 rpm with one magnet, pairs 0.17 s apart
    constexpr std::uint32_t kApart = 9600;
    for (const std::int32_t startType : {0, 1, 2, 3}) {
        SCOPED_TRACE(startType);
        controller.reset();
        ergometer.reset(); // its pin goes with it
        ergometer = std::make_unique<ErgometerSimulator>(folder.Path(), Settings::Instance().GetComPort());
        file.Exec("DELETE FROM KorvelQVXBouts; DELETE FROM KorvelQVXTests");
        MakeProtocol(0, {5.0}, startType, 80);
        MakeController();

        // Quick pedalling and a basket drop: enough to start a bout of any type.
        std::vector<Message> unread = ErgometerSimulator::Ride(1000000, 16, kQuick);
        unread.push_back({kStartEventCode, 1000000 + 16 * kApart});
        const std::vector<Message> more = ErgometerSimulator::Ride(1000000 + 17 * kApart, 4, kQuick);
        unread.insert(unread.end(), more.begin(), more.end());

        ASSERT_TRUE(ergometer->SendUnread(unread)); // before Start
        ASSERT_TRUE(controller->Arm());
        // Quick pedalling that just falls short of a start command, or
        // starts a bout of start type 3; then Stop.
        Pulses(ErgometerSimulator::PulseStamps(ErgometerSimulator::Ride(2000000, 5, kQuick)));
        EXPECT_EQ(Count("sample"), 5);
        ASSERT_TRUE(controller->Stop());
        const int starts = Count("state 3");
        ASSERT_TRUE(ergometer->SendUnread(ErgometerSimulator::Shifted(unread, 2000000))); // while stopped
        ASSERT_TRUE(controller->ResetAndArm());
        // Anything that queued would have been heard before this pulse.
        Pulses({5000000});
        EXPECT_EQ(Count("sample"), 6);
        EXPECT_EQ(Count("state 3"), starts);
        EXPECT_TRUE(ergometer->Received().empty());

        // The bout ridden after the restart; the ergometer drops the basket
        // when told to (start type 2) and is not quick to do so.
        const std::uint32_t drop = 5000000 + 17 * kApart;
        ergometer->AnswerStartCommand(std::chrono::milliseconds(0), drop);
        const std::vector<Message> ride = ErgometerSimulator::Ride(5000000 + kApart, 16, kQuick);
        const int samples = Count("sample") + static_cast<int>(ride.size());
        ASSERT_TRUE(ergometer->Play(ride, ErgometerSimulator::Pace::AsFastAsPossible));
        ASSERT_TRUE(WaitFor([&] { return Count("sample") >= samples; }));
        if (startType == 0) {
            ASSERT_TRUE(controller->Start());
        } else if (startType == 1) {
            Drop(drop);
        }
        ASSERT_TRUE(WaitFor([&] { return Count("state 3") == starts + 1; }));
        const std::vector<Message> after = ErgometerSimulator::Ride(drop + kApart, 4, kQuick);
        Pulses(ErgometerSimulator::PulseStamps(after));
        Tick();

        Stamps expected{5000000};
        for (const auto* part : {&ride, &after})
            for (const std::uint32_t stamp : ErgometerSimulator::PulseStamps(*part))
                expected.push_back(stamp);
        EXPECT_EQ(Rows("KorvelQVXTests"), 1);
        EXPECT_EQ(StoredPulses(StoredFlywheelLog(0)), expected);
        if (startType == 2) {
            ASSERT_TRUE(ergometer->WaitForReceived(1));
        }
        EXPECT_EQ(ergometer->Received(), std::vector<std::uint8_t>(startType == 2 ? 1 : 0, kStartCommand));
        EXPECT_TRUE(notices.Texts().empty());
    }
}

// The ergometer answers the start command late: the supervisor stopped the
// try before the basket dropped and restarted it, and the drop arrives after
// the restart. That drop starts nothing and enters no log: the restarted bout
// stays armed, sends its own command once the rider is up to the rate again,
// and starts at the drop that answers it.
TEST_F(ControllerSerialTest, ALateAnswerToTheCommandOfAStoppedTryStartsNothing)
{
    constexpr std::uint32_t kApart = 11600; // 80.2 rpm
    const auto before = [](std::uint32_t pulse) { return 1000000 + pulse * kApart; };
    const auto after = [](std::uint32_t pulse) { return 2000000 + pulse * kApart; };
    MakeProtocol(0, {5.0}, 2, 80);
    MakeController();
    ASSERT_TRUE(controller->Arm());
    // The sixth pulse sends the command; the ergometer does not answer yet.
    for (std::uint32_t pulse = 0; pulse < 6; ++pulse)
        Pulses({before(pulse)});
    ASSERT_TRUE(ergometer->WaitForReceived(1));
    ASSERT_TRUE(controller->Stop());
    EXPECT_FALSE(controller->AskSaveIncomplete());
    ASSERT_TRUE(controller->ResetAndArm());

    // The late drop, and a pulse of the restarted bout heard after it.
    Send(kStartEventCode, before(5) + 30000);
    Pulses({after(0)});
    EXPECT_EQ(Count("state 3"), 0);

    const std::uint32_t drop = after(5) + 5000;
    ergometer->AnswerStartCommand(std::chrono::milliseconds(0), drop);
    for (std::uint32_t pulse = 1; pulse < 6; ++pulse)
        Pulses({after(pulse)});
    ASSERT_TRUE(ergometer->WaitForReceived(2));
    ASSERT_TRUE(WaitFor([&] { return Count("state 3") == 1; }));
    Pulses({after(6), after(7)});
    Tick();

    Log expected;
    for (std::uint32_t pulse = 0; pulse < 8; ++pulse) {
        if (pulse == 6)
            expected.insert(expected.end(), {-1, static_cast<std::int32_t>(drop)});
        expected.push_back(static_cast<std::int32_t>(after(pulse)));
    }
    EXPECT_EQ(Rows("KorvelQVXTests"), 1);
    EXPECT_EQ(StoredFlywheelLog(0), expected);
    EXPECT_EQ(ergometer->Received(), std::vector<std::uint8_t>(2, kStartCommand));
    EXPECT_TRUE(notices.Texts().empty());
}
