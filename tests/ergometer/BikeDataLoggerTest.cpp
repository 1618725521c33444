#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "BikeDataLogger.h"
#include "RecursiveMutex.h"

namespace {

using Logs = std::pair<FlyWheelLog, HeartRateLog>;

class BikeDataLoggerTest : public ::testing::Test {
protected:
    Logs Copied() const
    {
        Logs logs{{99}, {99}}; // replaced, not appended to
        logger.CopyLogs(logs.first, logs.second);
        return logs;
    }

    BikeDataLogger logger{std::make_unique<RecursiveMutex>()};
};

} // namespace

TEST_F(BikeDataLoggerTest, AwaitedStartIsEnteredOnceIntoBothLogs)
{
    logger.OnFlywheelPulse(1); // not logging yet
    logger.Start(true);
    logger.Start(false); // while logging: the start stays awaited
    logger.OnFlywheelPulse(10);
    logger.OnHeartBeat(11);
    logger.OnStartEvent(20);
    logger.OnStartEvent(30);
    logger.OnFlywheelPulse(268435455);
    logger.OnHeartBeat(41);
    EXPECT_EQ(Copied(), (Logs{{10, -1, 20, 268435455}, {11, -1, 20, 41}}));
}

TEST_F(BikeDataLoggerTest, ManualStartOnlyWhileLoggingAndOncePerStart)
{
    logger.MarkManualStart(); // before logging: nothing
    logger.Start(false);
    logger.OnStartEvent(5); // not awaited: nothing
    logger.OnFlywheelPulse(10);
    logger.MarkManualStart();
    logger.MarkManualStart();
    logger.OnFlywheelPulse(20);
    EXPECT_EQ(Copied(), (Logs{{10, -2, 20}, {-2}}));
}

TEST_F(BikeDataLoggerTest, StopKeepsTheLogsAndClearKeepsLogging)
{
    logger.Start(true);
    logger.OnStartEvent(5);
    logger.Stop();
    logger.OnFlywheelPulse(10);
    EXPECT_EQ(Copied(), (Logs{{-1, 5}, {-1, 5}}));

    // The next bout: cleared, then a new start of logging takes a new start.
    logger.Clear();
    logger.Start(true);
    logger.Clear();
    logger.OnFlywheelPulse(30);
    logger.OnStartEvent(40);
    EXPECT_EQ(Copied(), (Logs{{30, -1, 40}, {-1, 40}}));
}
