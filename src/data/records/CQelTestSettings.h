/*
 * A plain holder for the values last used to start a test for one person: a person link plus seat
 * height, test time, brake weight, body weight and start foot. Every setter stores its value
 * unchecked and returns true, so a caller's check of the result never fails here.
 */
#pragma once

#include <cstdint>

class CQelPerson;

// The values last used for a person at the start of a test.
class CQelTestSettings {
public:
    // The person pointer may stay null; nothing here checks it or frees it.
    explicit CQelTestSettings(CQelPerson* person = nullptr) : person_(person) {}

    CQelPerson* GetPerson() const { return person_; }
    bool SetPerson(CQelPerson* person) { person_ = person; return true; }
    std::int32_t GetSeatHeight() const { return seatHeight_; }
    bool SetSeatHeight(std::int32_t value) { seatHeight_ = value; return true; }
    // Seconds.
    std::int32_t GetTestTime() const { return testTime_; }
    bool SetTestTime(std::int32_t value) { testTime_ = value; return true; }
    std::int32_t GetBrakeWeight() const { return brakeWeight_; }
    bool SetBrakeWeight(std::int32_t value) { brakeWeight_ = value; return true; }
    // Kilograms.
    double GetPersonWeight() const { return personWeight_; }
    bool SetPersonWeight(double value) { personWeight_ = value; return true; }
    // 0 left, 1 right.
    std::int32_t GetStartFoot() const { return startFoot_; }
    bool SetStartFoot(std::int32_t value) { startFoot_ = value; return true; }

private:
    CQelPerson* person_;
    std::int32_t seatHeight_ = 0;
    std::int32_t testTime_ = 0;
    std::int32_t brakeWeight_ = 0;
    double personWeight_ = 0.0;
    // A fresh record starts on the right foot (1); every other value starts at zero.
    std::int32_t startFoot_ = 1;
};
