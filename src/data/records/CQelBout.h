#pragma once

#include <cstdint>
#include <utility>

#include "PulseLog.h"

class CQelTest;

// One bout of a test. The test pointer is a plain link to the owning test and
// is copied as it is; the owning test re-points the bouts it copies. Copies
// share the logs (see SharedLog).
class CQelBout {
public:
    explicit CQelBout(CQelTest* test = nullptr) : test_(test) {}

    // The bout's index in the protocol's brake-weight list, 0 for the first.
    std::int32_t GetExecuteNumber() const { return executeNumber_; }
    void SetExecuteNumber(std::int32_t value) { executeNumber_ = value; }
    // Kilograms.
    double GetBrakeWeight() const { return brakeWeight_; }
    void SetBrakeWeight(double value) { brakeWeight_ = value; }
    // Seconds.
    std::int32_t GetDuration() const { return duration_; }
    void SetDuration(std::int32_t value) { duration_ = value; }
    const FlyWheelLog& GetFlyWheelLog() const { return flyWheelLog_.Values(); }
    void SetFlyWheelLog(FlyWheelLog log) { flyWheelLog_ = SharedLog(std::move(log)); }
    const HeartRateLog& GetHeartRateLog() const { return heartRateLog_.Values(); }
    void SetHeartRateLog(HeartRateLog log) { heartRateLog_ = SharedLog(std::move(log)); }
    CQelTest* GetTest() const { return test_; }
    // The owning test; raises EMissingReference when the bout has none.
    CQelTest& RequireTest() const;
    void SetTest(CQelTest* test) { test_ = test; }
    // Start of the bout.
    double GetCreated() const { return created_; }
    void SetCreated(double created) { created_ = created; }

private:
    std::int32_t executeNumber_ = 0;
    double brakeWeight_ = 0.0;
    std::int32_t duration_ = 0;
    SharedLog flyWheelLog_;
    SharedLog heartRateLog_;
    CQelTest* test_;
    double created_ = 0.0;
};
