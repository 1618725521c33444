/*
 * Feeds the same flywheel pulses to a BikeDataInterpreter and an RpmChecker on shared Settings,
 * changing the sampling variable between pulses, and compares the sample events recorded in the
 * view with the checker's pedal rate. Heart beats are checked through the heart rate carried by
 * the next sample. Table rows run in order, so each rate depends on the stamp before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BikeDataInterpreter.h"
#include "RpmChecker.h"
#include "Settings.h"
#include "TempProgramFolder.h"
#include "TestEventRecorder.h"

namespace {

// Members are built in declaration order, so the interpreter and checker get a view and settings
// that already exist.
class LiveRateTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    Settings settings;
    TestEventRecorder view;
    BikeDataInterpreter interpreter{view, settings};
    RpmChecker checker{settings};
};

} // namespace

TEST_F(LiveRateTest, PulsesGivePedalRatesWithTheSamplingVariableOfTheMoment)
{
    struct Pulse {
        const char* what;
        std::int32_t samplingVariable;
        std::uint32_t timeStamp;
        std::int32_t interpreted; // rounded half up, kept when it rounds to 0
        std::int32_t checked;     // truncated
    };
    // Each interval is from the previous row's stamp: 57 600 counts from 0, then 57 600, then 1
    // 000; a repeated stamp keeps the last rate, stamp 100 after 116 200 is a counter wrap where
    // the interpreter keeps 155 and the checker gives 0, and 2104 is one count after 2103.
    const std::vector<Pulse> pulses{
        {"one magnet, one second from 0", 2692, 57600, 16, 16},
        {"one magnet, one second", 2692, 115200, 16, 16},
        {"six magnets, 1 000 counts", 449, 116200, 155, 155},
        {"the same time stamp again", 449, 116200, 155, 155},
        {"counter wrap", 449, 100, 155, 0},
        {"six magnets, 1 000 counts again", 449, 1100, 155, 155},
        {"rounding against truncation", 449, 2103, 155, 154},
        {"an absurd hand-edited sampling variable saturates", 2147483647, 2104, 2147483647, 2147483647},
    };
    for (const Pulse& pulse : pulses) {
        SCOPED_TRACE(pulse.what);
        // Set before each pulse, so its rate uses the sampling variable of that moment.
        settings.SetSamplingVariable(pulse.samplingVariable);
        // Cleared so each row checks only the events of its own pulse.
        view.Clear();
        interpreter.OnFlywheelPulse(pulse.timeStamp);
        checker.OnFlywheelPulse(pulse.timeStamp);
        // The second number of a sample is the heart rate, 0 because no beat was sent.
        EXPECT_EQ(view.Events(), std::vector<std::string>{"sample " + std::to_string(pulse.interpreted) + " 0"});
        EXPECT_EQ(checker.GetPedalRate(), pulse.checked);
    }
}

TEST_F(LiveRateTest, HeartBeatsGiveTheHeartRateOfTheNextSample)
{
    settings.SetSamplingVariable(2692);
    struct Beat {
        const char* what;
        std::uint32_t timeStamp;
        std::int32_t heartRate;
    };
    const std::uint32_t t = 1000000; // 3 bpm from 0
    // The rates match 60 × 57 600 / interval, truncated: 1 000 000 counts gives 3, 57 600 gives
    // 60; 13 000 would give 265 and is ignored, so the next beat is measured 26 000 counts from
    // the last kept one, giving 132.
    const std::vector<Beat> beats{
        {"first beat, from 0", t, 3},
        {"57 600 counts", t + 57600, 60},
        {"13 000 counts: 265, ignored", t + 70600, 60},
        {"measured from the last beat that counted", t + 83600, 132},
        {"the same time stamp again", t + 83600, 132},
    };
    // Each beat is followed by a pulse 57 600 counts after the last, so every sample has pedal
    // rate 16; the view is cleared after the beat so only the pulse's sample is checked.
    std::uint32_t pulse = 0;
    for (const Beat& beat : beats) {
        SCOPED_TRACE(beat.what);
        interpreter.OnHeartBeat(beat.timeStamp);
        view.Clear();
        interpreter.OnFlywheelPulse(pulse += 57600);
        EXPECT_EQ(view.Events(), std::vector<std::string>{"sample 16 " + std::to_string(beat.heartRate)});
    }
}
