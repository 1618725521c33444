#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CQelBout.h"
#include "PulseLog.h"

class CQelPerson;
class CQelProtocol;

// One test of a person: its own logs (one-bout tests of the older generation)
// and its bouts. Copies are deep, but for the bouts' logs, which they share
// (see CQelBout); a copy's bouts that belonged to the source belong to the
// copy.
class CQelTest {
public:
    using BoutList = std::vector<CQelBout>;

    explicit CQelTest(CQelPerson* person = nullptr) : person_(person) {}
    CQelTest(const CQelTest& other);
    CQelTest& operator=(const CQelTest& other);
    ~CQelTest() = default;

    std::int32_t GetID() const { return id_; }
    void SetID(std::int32_t id) { id_ = id; }
    // Key in the older database; set by the import only, never stored.
    const std::string& GetOldID() const { return oldID_; }
    void SetOldID(const std::string& text) { oldID_ = text; }
    double GetCreated() const { return created_; }
    void SetCreated(double created) { created_ = created; }
    CQelPerson* GetPerson() const { return person_; }
    // The tested person; raises EMissingReference when there is none.
    CQelPerson& RequirePerson() const;
    void SetPerson(CQelPerson* person) { person_ = person; }
    // Only tests of the older generation carry a name.
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& text) { name_ = text; }
    const std::string& GetSupervisor() const { return supervisor_; }
    void SetSupervisor(const std::string& text) { supervisor_ = text; }
    const std::string& GetAdditionalInfo() const { return additionalInfo_; }
    void SetAdditionalInfo(const std::string& text) { additionalInfo_ = text; }
    // Body weight at test time, grams.
    double GetPersonWeight() const { return personWeight_; }
    void SetPersonWeight(double grams) { personWeight_ = grams; }
    // Whole grams; the brake weight when the test is shown as one bout.
    std::int32_t GetBrakeWeight() const { return brakeWeight_; }
    void SetBrakeWeight(std::int32_t grams) { brakeWeight_ = grams; }
    // Seconds of each bout.
    std::int32_t GetTestDuration() const { return testDuration_; }
    void SetTestDuration(std::int32_t seconds) { testDuration_ = seconds; }
    const FlyWheelLog& GetFlyWheelLog() const { return flyWheelLog_; }
    void SetFlyWheelLog(FlyWheelLog log) { flyWheelLog_ = std::move(log); }
    const HeartRateLog& GetHeartRateLog() const { return heartRateLog_; }
    void SetHeartRateLog(HeartRateLog log) { heartRateLog_ = std::move(log); }
    bool GetInertia() const { return inertia_; }
    void SetInertia(bool value) { inertia_ = value; }
    // Null for a test run without protocol.
    const CQelProtocol* GetProtocol() const { return protocol_; }
    // The protocol; raises EMissingReference when the test has none.
    const CQelProtocol& RequireProtocol() const;
    void SetProtocol(const CQelProtocol* protocol) { protocol_ = protocol; }
    // Sampling variable × 10 000.
    std::int32_t GetSamplingMagnets() const { return samplingMagnets_; }
    void SetSamplingMagnets(std::int32_t value) { samplingMagnets_ = value; }
    // The stored value with the magnet counts of older files (1 and 6)
    // read as the values they stand for (2692 and 449).
    std::int32_t GetNormalisedSamplingMagnets() const;
    // Pedal revolutions per flywheel pulse.
    double GetSamplingVariable() const;

    const BoutList& GetBouts() const { return bouts_; }
    // Makes the given bout belong to this test, appends a copy and returns
    // the stored copy. A later append may move earlier bouts.
    CQelBout* AddBout(CQelBout& bout);
    // The same for a bout nobody else holds: it is moved in, not copied.
    CQelBout* AddBout(CQelBout&& bout);
    // Replaces the bouts by copies; their test pointers stay as given.
    void SetBouts(const BoutList& bouts);

    // Walk the bouts once in order; both return null past the end.
    CQelBout* GetFirstBout();
    CQelBout* GetNextBout();

private:
    std::int32_t id_ = 0;
    std::string oldID_;
    double created_ = 0.0;
    CQelPerson* person_;
    std::string name_;
    std::string supervisor_;
    std::string additionalInfo_;
    double personWeight_ = 0.0;
    std::int32_t brakeWeight_ = 0;
    std::int32_t testDuration_ = 0;
    FlyWheelLog flyWheelLog_;
    HeartRateLog heartRateLog_;
    bool inertia_ = false;
    const CQelProtocol* protocol_ = nullptr;
    std::int32_t samplingMagnets_ = 2692;
    BoutList bouts_;
    std::size_t cursor_ = 0;
};
