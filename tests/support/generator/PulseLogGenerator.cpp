#include "PulseLogGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "BikeDataFormatter.h"

namespace {

constexpr double kStep = 0.0005;               // s of model time per step
constexpr double kCrankPerFlywheel = 14.0 / 52.0;
constexpr double kGravity = 9.8065;
constexpr double kRimRadius = 0.514 / 2;
constexpr double kCounterPeriod = double(kCounterMax) + 1.0;
constexpr double kResidualBrakeKg = 0.1;       // the belt's own drag with the basket up
constexpr double kSpinUpEffort = 0.45;         // share of strength used before a flying start
constexpr double kPairLimit = 0.4;             // s, two pulses that start a basket-down bout
constexpr double kTruthStep = 0.01;            // s between truth samples
constexpr double kStallCadence = 5.0;          // rpm below which a sprinter's cranks stand
constexpr double kLatestStandingStart = 30.0;  // s of sprinting from rest without a starting pair

double RadPerSecondToRpm(double flywheelSpeed)
{
    return flywheelSpeed * 60.0 / (2.0 * std::numbers::pi) * kCrankPerFlywheel;
}

} // namespace

double PulseLogGenerator::Random::Uniform(double low, double high)
{
    // SplitMix64: small, fast and the same on every platform.
    State += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = State;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return low + (high - low) * double(z >> 11) * 0x1.0p-53;
}

int PulseLogGenerator::Random::Integer(int low, int high)
{
    return std::min(high, low + int(Uniform(0.0, double(high - low + 1))));
}

PulseLogGenerator::PulseLogGenerator(const SprintSetup& setup)
    : Setup(setup),
      Rng(setup.Seed * 0x2545F4914F6CDD1Dull + 1),
      PeakTorque(Rng.Uniform(150.0, 200.0)),
      FreeCadence(Rng.Uniform(200.0, 240.0)),
      SpinUpCadence(Rng.Uniform(105.0, 130.0)),
      FatigueEnergy(Rng.Uniform(25000.0, 40000.0)),
      RecoveryTime(Rng.Uniform(60.0, 120.0)),
      StrokeVariation(Rng.Uniform(0.2, 0.4)),
      CrankPhase(Rng.Uniform(0.0, 2.0 * std::numbers::pi))
{
    const int k = std::max(1, Setup.Magnets);
    for (int i = 0; i < k; ++i) {
        const double spacingError = k == 1 ? 0.0 : Rng.Uniform(-0.01, 0.01);
        MagnetAngles.push_back(2.0 * std::numbers::pi * (i + spacingError) / k);
    }
    Angle = Rng.Uniform(0.0, 2.0 * std::numbers::pi);
    NextMagnet = 0;
    while (2.0 * std::numbers::pi * double(NextMagnet / k) + MagnetAngles[NextMagnet % k] <= Angle)
        ++NextMagnet;
}

double PulseLogGenerator::PulseRatio(int magnets)
{
    // The stored sampling variable, in units of 0.0001.
    return std::round(10000.0 * kCrankPerFlywheel / magnets) / 10000.0;
}

double PulseLogGenerator::Cadence() const
{
    return RadPerSecondToRpm(Speed);
}

std::int32_t PulseLogGenerator::CountAt(double time)
{
    const double count = double(Setup.FirstCount) + std::round(time * kCountsPerSecond) + Rng.Integer(-1, 1);
    return static_cast<std::int32_t>(count - kCounterPeriod * std::floor(count / kCounterPeriod));
}

void PulseLogGenerator::Step(Effort effort, float brakeKg, std::vector<Pulse>& pulses)
{
    const double cadence = Cadence();
    const double crankAngle = Angle * kCrankPerFlywheel + CrankPhase;
    const double stroke = 1.0 + StrokeVariation * std::cos(2.0 * crankAngle);
    double crankTorque = 0.0;
    if (effort == Effort::SpinUp)
        crankTorque = kSpinUpEffort * PeakTorque * std::max(0.0, 1.0 - cadence / SpinUpCadence);
    else if (effort == Effort::Sprint)
        crankTorque = PeakTorque * std::max(0.0, 1.0 - cadence / FreeCadence);
    double driveTorque = Strength * crankTorque * stroke * kCrankPerFlywheel;
    const double brakeTorque = double(brakeKg) * kGravity * kRimRadius;
    // A sprinter whose cranks stand, or creep, where the stroke is too weak
    // to move the braked flywheel pushes them on to the strong part of the
    // stroke instead of staying there for ever.
    if (effort == Effort::Sprint && cadence < kStallCadence && driveTorque <= brakeTorque)
        driveTorque = Strength * crankTorque * (1.0 + StrokeVariation) * kCrankPerFlywheel;

    double newSpeed = Speed;
    if (Speed > 0.0 || driveTorque > brakeTorque)
        newSpeed = std::max(0.0, Speed + (driveTorque - brakeTorque) / double(Setup.Inertia) * kStep);
    // The mean speed of the step keeps work and kinetic energy consistent.
    const double meanSpeed = 0.5 * (Speed + newSpeed);
    const double newAngle = Angle + meanSpeed * kStep;

    const std::int64_t k = std::int64_t(MagnetAngles.size());
    for (;;) {
        const double magnet =
            2.0 * std::numbers::pi * double(NextMagnet / k) + MagnetAngles[NextMagnet % k];
        if (magnet > newAngle)
            break;
        const double time = Now + kStep * (magnet - Angle) / (newAngle - Angle);
        pulses.push_back({time, CountAt(time)});
        ++NextMagnet;
    }

    LastPower = driveTorque * meanSpeed;
    Strength += (-Strength * LastPower / FatigueEnergy + (1.0 - Strength) / RecoveryTime) * kStep;
    Angle = newAngle;
    Speed = newSpeed;
    Now += kStep;
}

GeneratedBout PulseLogGenerator::NextBout(const BoutPlan& plan)
{
    GeneratedBout bout;
    bout.Plan = plan;
    bout.PulseRatio = PulseRatio(Setup.Magnets);

    // The basket stays down through the rest; the subject does not pedal.
    std::vector<Pulse> pulses;
    for (const double restEnd = Now + plan.RestBefore; Now < restEnd; pulses.clear())
        Step(Effort::None, plan.BrakeKg, pulses);

    // Armed: everything from here on is logged.
    struct Record {
        double Time, Power, Cadence;
    };
    std::vector<Record> records;
    std::vector<double> rawTimes; // model time of each raw value, markers included
    FlyWheelLog& raw = bout.RawLog;
    auto log = [&](std::int32_t value, double time) {
        raw.push_back(value);
        rawTimes.push_back(time);
    };
    auto step = [&](Effort effort, float brakeKg) {
        pulses.clear();
        const double begin = Now;
        Step(effort, brakeKg, pulses);
        records.push_back({0.5 * (begin + Now), LastPower, Cadence()});
    };

    double start = 0.0; // when the bout started, s of model time
    if (plan.StartType == 3) {
        // The subject starts from rest against the brake; two pulses less
        // than 0.4 s apart, forming one pair, start the bout.
        for (const double go = Now + Rng.Uniform(0.5, 1.5); Now < go;)
            step(Effort::None, plan.BrakeKg);
        std::uint32_t pairStart = 0;
        bool started = false;
        const double latest = Now + kLatestStandingStart;
        while (!started) {
            if (Now >= latest)
                throw std::invalid_argument("The subject cannot start a bout from rest against this brake weight");
            step(Effort::Sprint, plan.BrakeKg);
            for (const Pulse& p : pulses) {
                if (!started && pairStart != 0) {
                    started = double(std::uint32_t(p.Count) - pairStart) / kCountsPerSecond < kPairLimit;
                    pairStart = 0;
                    if (started) {
                        start = p.Time;
                        log(kManualStartMarker, p.Time);
                    }
                } else if (!started) {
                    pairStart = std::uint32_t(p.Count);
                }
                log(p.Count, p.Time);
            }
        }
    } else {
        // A flying start: the subject spins the unloaded flywheel up; the
        // supervisor or the ergometer then drops the basket.
        const double handStart = Now + Rng.Uniform(5.0, 8.0);
        const double latest = Now + 30.0;
        bool rateReached = false;
        double rateTime = 0.0;
        for (;;) {
            if (plan.StartType == 2 && !rateReached && Cadence() >= plan.StartRate) {
                rateReached = true;
                rateTime = Now + 0.1; // the command and the drop take a moment
            }
            const bool due = plan.StartType == 2 ? (rateReached && Now >= rateTime) || Now >= latest
                                                 : Now >= handStart;
            if (due)
                break;
            step(Effort::SpinUp, float(kResidualBrakeKg));
            for (const Pulse& p : pulses)
                log(p.Count, p.Time);
        }
        start = Now;
        if (plan.StartType == 0) {
            log(kManualStartMarker, start);
        } else {
            log(kStartMarker, start);
            log(CountAt(start), start);
        }
    }

    // The bout: the logger stops when the program's timer ends the bout.
    const double logEnd = start + plan.Duration + plan.EndOffset;
    const double modelEnd = start + plan.Duration + std::max(plan.EndOffset, 0.0) + 1.0;
    while (Now < modelEnd) {
        step(Effort::Sprint, plan.BrakeKg);
        for (const Pulse& p : pulses)
            if (p.Time <= logEnd)
                log(p.Count, p.Time);
    }

    // The analysis counts time from the stored start stamp.
    std::size_t marker = 0;
    while (raw[marker] >= 0)
        ++marker;
    double origin = rawTimes[marker];
    if (raw[marker] == kManualStartMarker) {
        const std::int32_t before = raw[marker - 1];
        const std::int32_t mean = (before + raw[marker + 1]) / 2;
        origin = rawTimes[marker - 1] + SecondsBetween(mean, before);
    }
    bout.StoredLog = StoredLog(raw);
    for (std::size_t i = 1; i < raw.size(); ++i)
        bout.Wrapped |= raw[i] >= 0 && raw[i - 1] >= 0 && raw[i] < raw[i - 1];

    // The truth over the duration, from the model's own steps.
    const double truthEnd = origin + plan.Duration;
    TruthSample sample;
    int inSample = 0;
    for (const Record& r : records) {
        if (r.Time < origin || r.Time > truthEnd)
            continue;
        bout.TotalWork += r.Power * kStep;
        bout.MaxCadence = std::max(bout.MaxCadence, r.Cadence);
        sample.Power += r.Power;
        sample.Cadence += r.Cadence;
        if (++inSample * kStep >= kTruthStep - 1e-12) {
            bout.Truth.push_back(
                {r.Time - origin, sample.Power / inSample, sample.Cadence / inSample});
            sample = {};
            inSample = 0;
        }
    }
    bout.AveragePower = bout.TotalWork / plan.Duration;
    const std::size_t perSecond = std::size_t(std::lround(1.0 / kTruthStep));
    double windowSum = 0.0;
    for (std::size_t i = 0; i < bout.Truth.size(); ++i) {
        windowSum += bout.Truth[i].Power;
        if (i >= perSecond)
            windowSum -= bout.Truth[i - perSecond].Power;
        if (i + 1 >= perSecond)
            bout.PeakOneSecondPower = std::max(bout.PeakOneSecondPower, windowSum / perSecond);
    }
    return bout;
}

std::vector<GeneratedBout> PulseLogGenerator::Test(const SprintSetup& setup,
                                                   const std::vector<BoutPlan>& plans)
{
    PulseLogGenerator generator(setup);
    std::vector<GeneratedBout> bouts;
    for (const BoutPlan& plan : plans)
        bouts.push_back(generator.NextBout(plan));
    return bouts;
}

FlyWheelLog PulseLogGenerator::StoredLog(const FlyWheelLog& raw)
{
    // The program's own preparation, so a generated bout is stored exactly as
    // a finished bout would be.
    BikeDataFormatter formatter;
    FlyWheelLog stored;
    HeartRateLog heartRates;
    if (!formatter.SetData(raw, {}) || !formatter.GetPrepared(stored, heartRates))
        throw std::invalid_argument("Not a raw flywheel log a bout can be stored from");
    return stored;
}
