#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FloatText.h"

// Brake types of a protocol.
inline constexpr std::int32_t kBrakeInKilograms = 0;
inline constexpr std::int32_t kBrakeInPercent = 1;

// How a test is run: one brake weight per bout, rest and work times, start.
class CQelProtocol {
public:
    CQelProtocol();

    std::int32_t GetID() const { return id_; }
    bool SetID(std::int32_t id) { id_ = id; return true; }
    const std::string& GetName() const { return name_; }
    bool SetName(const std::string& text) { name_ = text; return true; }
    const std::string& GetCreator() const { return creator_; }
    bool SetCreator(const std::string& text) { creator_ = text; return true; }
    const std::string& GetInformation() const { return information_; }
    bool SetInformation(const std::string& text) { information_ = text; return true; }
    double GetCreated() const { return created_; }
    bool SetCreated(double created) { created_ = created; return true; }
    // kBrakeInKilograms or kBrakeInPercent (of body weight).
    std::int32_t GetBrakeType() const { return brakeType_; }
    bool SetBrakeType(std::int32_t value) { brakeType_ = value; return true; }
    // One per bout, in the unit of the brake type; its length is the number
    // of bouts.
    const std::vector<double>& GetBrakeWeights() const { return brakeWeights_; }
    bool SetBrakeWeights(const std::vector<double>& weights) { brakeWeights_ = weights; return true; }
    // Seconds between bouts.
    std::int32_t GetRestTime() const { return restTime_; }
    bool SetRestTime(std::int32_t value) { restTime_ = value; return true; }
    // 0 rest without pedalling, 1 pedal during rest.
    std::int32_t GetRestType() const { return restType_; }
    bool SetRestType(std::int32_t value) { restType_ = value; return true; }
    // Seconds of every bout.
    std::int32_t GetWorkTime() const { return workTime_; }
    bool SetWorkTime(std::int32_t value) { workTime_ = value; return true; }
    // 0 to 3.
    std::int32_t GetStartType() const { return startType_; }
    bool SetStartType(std::int32_t value) { startType_ = value; return true; }
    // Pedal rate (rpm) at which start type 2 drops the basket.
    std::int32_t GetRPMForAutoStart() const { return rpmForAutoStart_; }
    bool SetRPMForAutoStart(std::int32_t value) { rpmForAutoStart_ = value; return true; }
    bool GetInertia() const { return inertia_; }
    bool SetInertia(bool value) { inertia_ = value; return true; }

private:
    std::int32_t id_ = 0;
    std::string name_;
    std::string creator_;
    std::string information_;
    double created_;
    std::int32_t brakeType_ = 0;
    std::vector<double> brakeWeights_;
    std::int32_t restTime_ = 0;
    std::int32_t restType_ = 0;
    std::int32_t workTime_ = 0;
    std::int32_t startType_ = 0;
    std::int32_t rpmForAutoStart_ = 0;
    bool inertia_ = false;
};

// The brake weight of bout `bout` (from 0) in kilograms for a body weight in
// whole grams: the protocol's weight itself with brake type kilograms,
// otherwise that percent of the body weight, taken exactly from the decimal
// the percentage was entered as and rounded once to whole grams. 0 for a
// bout the protocol does not have. Every window, report and export shows
// the brake weight this gives.
double BoutBrakeWeightKg(const CQelProtocol& protocol, std::size_t bout, std::int64_t bodyWeightGrams);

// A body weight in kilograms as the whole grams a test stores; 0 for a
// value that is no weight at all (not a number, beyond any scale).
std::int64_t BodyWeightGrams(double kilograms);

// A brake weight in kilograms as windows, reports and exports write it:
// rounded once from its whole grams, so 5.85 kg at one decimal is 5.9.
std::string BrakeWeightText(double kilograms, FloatFormat format, int precision, int digits,
                            const NumberSeparators& separators = LocaleNumberSeparators());
