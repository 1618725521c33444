#pragma once

#include <cstdint>
#include <string>

#include "PulseLog.h"

// Turns the raw logs of one finished bout into the logs stored with it: the
// flywheel log with its start resolved and the counter's wrap raised, and one
// mean heart rate per second. A local object of the bout completion, which
// runs off the user-interface thread: a heart-rate problem is kept as a text
// for the caller to show.
class BikeDataFormatter {
public:
    static constexpr const char* kHeartRateErrorText = "Errors in heartrate data.";

    // False, taking nothing, when the flywheel log is not one a bout can be
    // stored from: fewer than 5 values, or no start marker with at least one
    // value before it and two after it.
    bool SetData(const FlyWheelLog& flywheel, const HeartRateLog& heartBeats);

    // False when there is no flywheel log. Otherwise fills both lists; a
    // heart-beat log from which no rate can be formed gives an empty
    // heart-rate log and does not change the result.
    bool GetPrepared(FlyWheelLog& flywheel, HeartRateLog& heartRates);

    // kHeartRateErrorText when the last preparation met two beats with the
    // same time stamp, else empty.
    const std::string& GetHeartRateError() const { return heartRateError_; }

    static bool IsValidFlywheelLog(const FlyWheelLog& log);

private:
    void PrepareFlywheelLog();
    void PrepareHeartRateLog();

    FlyWheelLog rawFlywheel_;
    HeartRateLog rawHeartBeats_;
    FlyWheelLog preparedFlywheel_;
    HeartRateLog preparedHeartRates_;
    std::int32_t start_ = 0;
    std::string heartRateError_;
};
