/*
 * Checks how SystemFactory makes timers and bike interfaces. An interval outside the multimedia
 * timer's range falls back to a window timer when a subclass provides one and throws otherwise.
 * The bike interface opens the COM port the settings name, served here by a simulator, and a
 * TestSystemFactory replaces the program-wide instance only while it lives.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ErgometerSimulator.h"
#include "Exception.h"
#include "FunctionTask.h"
#include "ManualTimer.h"
#include "MultiMediaTimer.h"
#include "NotificationRecorder.h"
#include "Settings.h"
#include "SystemFactory.h"
#include "TempProgramFolder.h"
#include "TestSystemFactory.h"

namespace {

// Stands in for the user interface's factory with its window timer.
class WindowTimerFactory : public SystemFactory {
protected:
    // A ManualTimer lets the test tick the fallback by hand and see that the task was handed on.
    std::unique_ptr<Timer> MakeWindowTimer(std::unique_ptr<TimerTask> task, std::int32_t intervalMs) override
    {
        return std::make_unique<ManualTimer>(std::move(task), intervalMs);
    }
};

} // namespace

TEST(SystemFactoryTest, TimerOutsideTheMultiMediaRangeFallsBackWithTheSameTask)
{
    WindowTimerFactory factory;
    int runs = 0;
    // Interval 0 is outside the multimedia range, so MakeTimer must take the window timer with the
    // same task and interval.
    auto timer = factory.MakeTimer(MakeTask([&runs] { ++runs; }), 0);
    auto* fallback = dynamic_cast<ManualTimer*>(timer.get());
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetInterval(), 0);
    fallback->Start();
    fallback->Tick();
    EXPECT_EQ(runs, 1);

    // 1000 ms lies inside the range and still gives a multimedia timer; the temporary is destroyed
    // at the end of the statement.
    EXPECT_NE(dynamic_cast<MultiMediaTimer*>(factory.MakeTimer(MakeTask([&runs] { ++runs; }), 1000).get()),
              nullptr);
}

TEST(SystemFactoryTest, WithoutAWindowTimerTheRangeErrorReachesTheCaller)
{
    SystemFactory plain;
    int runs = 0;
    // The plain factory has no window timer, so the range exception passes out, and it makes no
    // test view at all.
    EXPECT_THROW(plain.MakeTimer(MakeTask([&runs] { ++runs; }), 0), MultiMediaTimer::EIntervalOutOfRange);
    EXPECT_THROW(plain.MakeTestView(), Exception);
}

TEST(SystemFactoryTest, TheBikeInterfaceIsTheSerialPortOfTheSettings)
{
    TempProgramFolder folder;
    NotificationRecorder notices;
    // The simulator links a device to the port the settings name, in the temporary program folder,
    // before the interface opens it.
    ErgometerSimulator ergometer(folder.Path(), Settings::Instance().GetComPort());
    std::unique_ptr<BikeInterface> bike = SystemFactory().MakeBikeInterface();
    EXPECT_TRUE(bike->IsConnected());
    // No notification means opening the port reported no error.
    EXPECT_TRUE(notices.Texts().empty());
    EXPECT_TRUE(bike->SendStartCommand());
    // The start command must reach the simulator as at least one byte.
    EXPECT_TRUE(ergometer.WaitForReceived(1));
}

TEST(SystemFactoryTest, TestsReplaceTheProgramWideFactory)
{
    // Kept to check that the program-wide instance is restored when the test factory is destroyed.
    SystemFactory* plain = &SystemFactory::Instance();
    {
        TestSystemFactory factory;
        EXPECT_EQ(&SystemFactory::Instance(), &factory);
        int runs = 0;
        auto timer = SystemFactory::Instance().MakeTimer(MakeTask([&runs] { ++runs; }), 1000);
        ASSERT_EQ(timer.get(), factory.LastTimer());
        // A timer not yet started does not run its task, and Tick returns false.
        EXPECT_FALSE(factory.LastTimer()->Tick()); // not started
        timer->Start();
        EXPECT_TRUE(factory.LastTimer()->Tick());
        EXPECT_EQ(runs, 1);
    }
    EXPECT_EQ(&SystemFactory::Instance(), plain);
}
