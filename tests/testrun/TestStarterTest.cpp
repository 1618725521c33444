#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "BikeDataLogger.h"
#include "BikeDataReader.h"
#include "ScriptedBikeInterface.h"
#include "Settings.h"
#include "TempProgramFolder.h"
#include "Test.h"
#include "TestStarter.h"
#include "TestSystemFactory.h"

namespace {

constexpr std::uint32_t kSecond = 57600;
constexpr std::uint32_t T = 10 * kSecond;

struct CountingController : TestStartTarget {
    bool Start() override
    {
        ++starts;
        return true;
    }
    int starts = 0;
};

class TestStarterTest : public ::testing::Test {
protected:
    TestStarter& Make(std::int32_t startType, std::int32_t startRate, std::int32_t samplingVariable)
    {
        settings.SetSamplingVariable(samplingVariable);
        starter = std::make_unique<TestStarter>(controller, reader, startType, startRate, settings);
        return *starter;
    }

    // Feeds pulses `interval` counts apart from `from` on and returns, for
    // each one, the number of start commands sent so far.
    std::vector<int> PulsesApart(std::uint32_t from, std::uint32_t interval, int count)
    {
        std::vector<int> commands;
        for (int i = 0; i < count; ++i) {
            starter->OnFlywheelPulse(from + static_cast<std::uint32_t>(i) * interval);
            commands.push_back(bike.StartCommands());
        }
        return commands;
    }

    TempProgramFolder folder;
    Settings settings;
    CountingController controller;
    std::unique_ptr<ScriptedBikeInterface> ownedBike = std::make_unique<ScriptedBikeInterface>();
    ScriptedBikeInterface& bike = *ownedBike;
    BikeDataReader reader{std::move(ownedBike)};
    std::unique_ptr<TestStarter> starter;
};

// The number of commands after each of `count` pulses: the first after
// `first` pulses, then, when `every` is not 0, one more every `every` pulses.
std::vector<int> CommandsAfter(int first, int count, int every = 0)
{
    std::vector<int> commands;
    for (int pulse = 1; pulse <= count; ++pulse)
        commands.push_back(pulse < first ? 0 : 1 + (every > 0 ? (pulse - first) / every : 0));
    return commands;
}

} // namespace

TEST_F(TestStarterTest, BasketDownStartsAtTheFirstQuickPulsePair)
{
    struct Case {
        const char* what;
        std::vector<double> seconds; // after T
        std::vector<int> startsAfterEach;
    };
    const std::vector<Case> cases{
        {"a slow pair, then a quick one", {0.0, 0.5, 0.8, 1.0}, {0, 0, 0, 1}},
        {"a quick pair; later pulses ignored", {0.0, 0.3, 0.6}, {0, 1, 1}},
        {"quick pulses that straddle two pairs", {0.0, 0.5, 0.6, 1.1}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller.starts = 0;
        Make(3, 0, 2692).Arm();
        std::vector<int> starts;
        for (const double s : c.seconds) {
            starter->OnFlywheelPulse(T + static_cast<std::uint32_t>(s * kSecond));
            starts.push_back(controller.starts);
        }
        EXPECT_EQ(starts, c.startsAfterEach);
    }
}

// The command is sent once a bout, however long the rider pedals on before
// the basket drops; only a command the port did not take is sent again.
TEST_F(TestStarterTest, AutomaticStartSendsTheCommandAtTheMeanRateAfterItsWarmUp)
{
    struct Case {
        const char* what;
        std::int32_t startRate;
        std::int32_t samplingVariable;
        std::uint32_t interval;
        int pulses;
        std::vector<int> commands;
        bool portTakesIt = true;
    };
    const std::vector<Case> cases{
        // 48 384 000 / (52 × 13 248) = 70.2 rpm; the fifth pulse decides from
        // the four samples before it.
        {"one magnet at 70 rpm", 70, 2692, 13248, 10, CommandsAfter(5, 10)},
        {"one magnet below the rate", 71, 2692, 13248, 10, CommandsAfter(11, 10)},
        {"six magnets need 24 samples", 70, 449, 2208, 50, CommandsAfter(25, 50)},
        {"SV 2705 is still one magnet", 70, 2705, 13248, 5, CommandsAfter(5, 5)},
        {"SV 2706 is no magnet: never", 70, 2706, 13248, 10, CommandsAfter(11, 10)},
        // A start rate that is also a start type changes nothing.
        {"start rate 3 is a rate, not pulse pairs", 3, 2692, 2 * kSecond, 5, CommandsAfter(5, 5)},
        {"start rate 1 starts too", 1, 2692, 2 * kSecond, 5, CommandsAfter(5, 5)},
        // The sample list starts afresh after each try.
        {"a command the port did not take", 70, 2692, 13248, 15, CommandsAfter(5, 15, 5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = bike.StartCommands();
        bike.SetConnected(c.portTakesIt);
        Make(2, c.startRate, c.samplingVariable).Arm();
        std::vector<int> commands = PulsesApart(c.interval, c.interval, c.pulses);
        for (int& sent : commands)
            sent -= before;
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(controller.starts, 0) << "only the start event starts the bout";
    }
}

TEST_F(TestStarterTest, LongPauseAndEqualTimeStampsGiveNoFalseRate)
{
    // Six magnets at 30 rpm fill 23 samples; then a pause of about four
    // minutes whose interval times 6 × 52 is just past 2^32.
    Make(2, 70, 449).Arm();
    const std::uint32_t slow = 5168; // 30.0 rpm
    PulsesApart(slow, slow, 23);
    const std::uint32_t last = 23 * slow;
    starter->OnFlywheelPulse(last + 13765921);
    starter->OnFlywheelPulse(last + 13765921 + slow);
    EXPECT_EQ(bike.StartCommands(), 0);

    // One magnet: the pulse on the same time stamp gives no sample, so the
    // first decision comes a pulse later.
    Make(2, 70, 2692).Arm();
    for (const std::uint32_t pulse : {13248u, 26496u, 26496u, 39744u, 52992u}) {
        starter->OnFlywheelPulse(pulse);
    }
    EXPECT_EQ(bike.StartCommands(), 0);
    starter->OnFlywheelPulse(66240);
    EXPECT_EQ(bike.StartCommands(), 1);
}

TEST_F(TestStarterTest, StartEventsStartOnlyWhileArmedAndOnce)
{
    for (const std::int32_t startType : {0, 1, 2, 3}) {
        SCOPED_TRACE(startType);
        controller.starts = 0;
        Make(startType, 80, 2692);
        starter->OnStartEvent(T); // not armed: nothing starts
        starter->Arm();
        starter->OnStartEvent(T + 1);
        starter->OnStartEvent(T + 2);
        EXPECT_EQ(controller.starts, 1);
    }

    // Fully manual and basket by hand never start from pulses.
    for (const std::int32_t startType : {0, 1}) {
        controller.starts = 0;
        Make(startType, 0, 2692).Arm();
        PulsesApart(T, 100, 20);
        EXPECT_EQ(controller.starts, 0);
        EXPECT_EQ(bike.StartCommands(), 0);
    }

    // Once started, the starter ignores pulses until it is armed again for
    // the next bout.
    controller.starts = 0;
    Make(3, 0, 2692).Arm();
    PulsesApart(T, 100, 4);
    EXPECT_EQ(controller.starts, 1);
    starter->Arm();
    PulsesApart(T + kSecond, 100, 2);
    EXPECT_EQ(controller.starts, 2);
}

TEST(TestRunChainTest, BasketDownBoutStartsWithThePulseThatStartedIt)
{
    TestSystemFactory factory;
    TempProgramFolder folder;
    Settings settings;
    settings.SetSamplingVariable(2692);
    BikeDataLogger logger(factory.MakeMutex());
    ::Test test(logger, false);
    struct RunsTheTest : TestStartTarget {
        explicit RunsTheTest(::Test& t) : test(t) {}
        bool Start() override { return test.Run(); }
        ::Test& test;
    } controller(test);

    auto connection = std::make_unique<ScriptedBikeInterface>();
    ScriptedBikeInterface& bike = *connection;
    BikeDataReader reader(std::move(connection));
    TestStarter starter(controller, reader, 3, 0, settings);
    // The starter hears every message before the logger.
    reader.AddObserver(starter);
    reader.AddObserver(logger);

    ASSERT_TRUE(test.Arm());
    starter.Arm();
    for (const std::uint32_t pulse : {T, T + kSecond / 2, T + kSecond * 6 / 10, T + kSecond * 8 / 10})
        bike.FeedMessage(kFlywheelPulseCode, pulse);
    while (reader.ProcessMessage()) {
    }
    FlyWheelLog flywheel;
    HeartRateLog beats;
    logger.CopyLogs(flywheel, beats);
    const auto stamp = [](std::uint32_t count) { return static_cast<std::int32_t>(count); };
    EXPECT_EQ(flywheel, (FlyWheelLog{stamp(T), stamp(T + kSecond / 2), stamp(T + kSecond * 6 / 10), -2,
                                     stamp(T + kSecond * 8 / 10)}));
}
