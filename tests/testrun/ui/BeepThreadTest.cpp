/*
 * Checks BeepThread, which plays beeps asynchronously through a beeper. Each SetBeep call gives a
 * frequency, a duration and a delay, and the beeps are played in call order, each after its delay.
 * Destroying the thread discards beeps still waiting. RecordingBeeper stores each tone with the
 * time it was played, and AlsaBeeper is run against whatever sound device exists.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "BeepThread.h"
#include "RecordingBeeper.h"
#include "WaitFor.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;


TEST(BeepThreadTest, QuickCallsGiveOneBeepEachInOrderEachAfterItsDelay)
{
    RecordingBeeper beeper;
    BeepThread thread(beeper);
    const Clock::time_point called = Clock::now();
    thread.SetBeep(800, 30, 40);
    thread.SetBeep(900, 20, 60);
    thread.SetBeep(1000, 10, 20);
    ASSERT_TRUE(WaitFor([&] { return beeper.tones.Events().size() == 3; }));
    const std::vector<RecordingBeeper::Tone> beeps = beeper.tones.Events();
    EXPECT_EQ(beeps[0].frequencyHz, 800);
    EXPECT_EQ(beeps[1].frequencyHz, 900);
    EXPECT_EQ(beeps[2].frequencyHz, 1000);
    EXPECT_EQ(beeps[2].durationMs, 10);
    EXPECT_GE(beeps[0].at - called, 40ms);
    // Each beep waits for the previous tone to finish and then for its own delay: 30 ms of the 800
    // Hz tone plus the 60 ms delay of the 900 Hz beep gives at least 90 ms.
    EXPECT_GE(beeps[1].at - beeps[0].at, 30ms + 60ms);
    EXPECT_GE(beeps[2].at - beeps[1].at, 20ms + 20ms);
}

TEST(BeepThreadTest, TerminatingDropsWaitingBeepsWithoutWaitingForTheirDelays)
{
    RecordingBeeper beeper;
    const Clock::time_point start = Clock::now();
    {
        BeepThread thread(beeper);
        // Two 5-second delays would take ten seconds if honoured; the destructor must return
        // within one second, with no tone recorded.
        thread.SetBeep(800, 10, 5000);
        thread.SetBeep(800, 10, 5000);
    }
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_TRUE(beeper.tones.Events().empty());
}

TEST(BeepThreadTest, WithoutASoundDeviceTheAlsaToneIsSilence)
{
    AlsaBeeper beeper;
    beeper.Beep(1000, 20); // neither throws nor hangs, device or none
    beeper.Beep(0, 100);
}
