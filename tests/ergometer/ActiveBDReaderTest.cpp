#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "ReaderFixture.h"
#include "ScriptedBikeInterface.h"
#include "WaitFor.h"

namespace {

using ReaderThread = ReaderThreadOver<ScriptedBikeInterface>;

} // namespace

TEST(ActiveBDReaderTest, ReadsUntilStoppedAndCanBeStartedAgain)
{
    ReaderThread r;
    for (std::uint32_t round = 1; round <= 2; ++round) {
        r.active->Start();
        r.bike->Feed({0x80, 0, 0, 0, 0, 0, 0, static_cast<int>(round)});
        EXPECT_TRUE(WaitFor([&] { return r.log.Size() == round; }));
        r.active->StopAndJoin();
    }
    EXPECT_EQ(r.log.Events(), (std::vector<BikeEvent>{{"l", 'P', 1}, {"l", 'P', 2}}));
}

TEST(ActiveBDReaderTest, AStopRightAfterTheStartIsNeverLost)
{
    ReaderThread r;
    // A stop that arrives before the new thread runs must still end it;
    // otherwise StopAndJoin would wait for ever.
    for (int i = 0; i < 200; ++i) {
        r.active->Start();
        r.active->StopAndJoin();
    }
}

TEST(ActiveBDReaderTest, APortThatIsGoneMakesTheLoopRestNotSpin)
{
    ReaderThread r;
    r.bike->SetConnected(false);
    r.active->Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto before = std::chrono::steady_clock::now();
    r.active->StopAndJoin();
    // About one read per 200 ms pause; a spinning loop reads millions of times.
    EXPECT_LE(r.bike->Reads(), 5u);
    // The pause is a wait on the stop signal, so it ends at once.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(150));
}
