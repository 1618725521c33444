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
