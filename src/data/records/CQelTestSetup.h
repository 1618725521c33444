#pragma once

#include <cstdint>
#include <string>

// A named set of test values of the older program generation; carried along
// (loaded, copied, synchronised, imported) but never used to run a test.
class CQelTestSetup {
public:
    // The row's key.
    const std::string& GetName() const { return name_; }
    bool SetName(const std::string& text) { name_ = text; return true; }
    // Seconds.
    std::int32_t GetTestDuration() const { return testDuration_; }
    bool SetTestDuration(std::int32_t value) { testDuration_ = value; return true; }
    std::int32_t GetBrakeWeight() const { return brakeWeight_; }
    bool SetBrakeWeight(std::int32_t value) { brakeWeight_ = value; return true; }
    std::int32_t GetDefaultBrakeWeight() const { return defaultBrakeWeight_; }
    bool SetDefaultBrakeWeight(std::int32_t value) { defaultBrakeWeight_ = value; return true; }
    std::int32_t GetStartType() const { return startType_; }
    bool SetStartType(std::int32_t value) { startType_ = value; return true; }
    std::int32_t GetRPMForAutoStart() const { return rpmForAutoStart_; }
    bool SetRPMForAutoStart(std::int32_t value) { rpmForAutoStart_ = value; return true; }
    bool GetInertia() const { return inertia_; }
    bool SetInertia(bool value) { inertia_ = value; return true; }

private:
    std::string name_;
    std::int32_t testDuration_ = 0;
    std::int32_t brakeWeight_ = 0;
    std::int32_t defaultBrakeWeight_ = 0;
    std::int32_t startType_ = 0;
    std::int32_t rpmForAutoStart_ = 0;
    bool inertia_ = false;
};
