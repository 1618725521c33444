#pragma once

#include <cstdint>
#include <vector>

#include "PulseLog.h"

// Generates the flywheel pulse logs of sprints on a friction-braked flywheel
// ergometer from a physical model, with the true crank power and cadence, so
// that tests can hold an analysis against physics. Deterministic: the same
// setup and plans always give the same logs.
//
// The subject's crank torque falls linearly with cadence, varies with the
// pedal stroke and shrinks with fatigue (which recovers during rests); the
// brake holds the brake weight against the flywheel rim; the flywheel has the
// given moment of inertia and k magnets with small spacing errors; time stamps
// are those of the ergometer's free-running 28-bit counter at 57 600 counts/s,
// with a count of jitter.
struct SprintSetup {
    std::uint64_t Seed = 1;       // draws the subject and the magnet spacing
    int Magnets = 1;              // pulses per flywheel revolution
    float Inertia = 0.91f;        // kg m², the analysis must use the same
    std::int64_t FirstCount = 0;  // counter at the start of the first plan
};

struct BoutPlan {
    float BrakeKg = 7.5f;
    std::int32_t Duration = 30;   // s
    std::int32_t StartType = 1;   // 0 manual, 1 basket by hand, 2 at a rate, 3 basket down
    double StartRate = 100.0;     // rpm that starts a bout of start type 2
    double RestBefore = 0.0;      // s of rest before the bout is armed
    double EndOffset = 0.2;       // s the log runs past the duration (negative: ends short)
};

// The truth of one bout, sampled every 10 ms from its start.
struct TruthSample {
    double Time = 0.0;    // s since the start
    double Power = 0.0;   // W at the crank
    double Cadence = 0.0; // rpm
};

struct GeneratedBout {
    BoutPlan Plan;
    double PulseRatio = 0.0; // pedal revolutions per pulse, as tests store it
    FlyWheelLog RawLog;      // as logged: counter values with -1 and the drop stamp, or -2
    FlyWheelLog StoredLog;   // as a finished bout keeps it
    bool Wrapped = false;    // the counter wrapped within the log

    std::vector<TruthSample> Truth;   // from the start to the end of the duration
    double PeakOneSecondPower = 0.0;  // highest mean power over one second, W
    double AveragePower = 0.0;        // W
    double TotalWork = 0.0;           // J at the crank
    double MaxCadence = 0.0;          // rpm
};

class PulseLogGenerator {
public:
    explicit PulseLogGenerator(const SprintSetup& setup);

    // The next bout of the same subject: time, counter and fatigue go on.
    // Raises std::invalid_argument when a start from rest (start type 3)
    // gives no starting pair within 30 s: the brake is beyond the subject.
    GeneratedBout NextBout(const BoutPlan& plan);

    // The bouts of one test, in order.
    static std::vector<GeneratedBout> Test(const SprintSetup& setup,
                                           const std::vector<BoutPlan>& plans);

    static double PulseRatio(int magnets);

    // The stored form of a raw flywheel log, as the bike-data formatter
    // prepares it: the start resolved, the counter's wrap corrected.
    static FlyWheelLog StoredLog(const FlyWheelLog& raw);

private:
    enum class Effort { None, SpinUp, Sprint };
    struct Pulse {
        double Time;
        std::int32_t Count;
    };

    class Random {
    public:
        explicit Random(std::uint64_t seed) : State(seed) {}
        double Uniform(double low, double high);
        int Integer(int low, int high);

    private:
        std::uint64_t State;
    };

    // Advances the model by one step; returns the pulses of that step.
    void Step(Effort effort, float brakeKg, std::vector<Pulse>& pulses);
    std::int32_t CountAt(double time);
    double Cadence() const;

    SprintSetup Setup;
    Random Rng;
    // The subject.
    double PeakTorque;       // crank torque at standstill, N m
    double FreeCadence;      // cadence at which a sprinting subject's torque is gone, rpm
    double SpinUpCadence;    // cadence a subject spins up to before a flying start, rpm
    double FatigueEnergy;    // J of work that cost a 1/e share of strength
    double RecoveryTime;     // s
    double StrokeVariation;  // share of torque that comes and goes with the stroke
    double CrankPhase;
    // The ergometer.
    std::vector<double> MagnetAngles; // within one revolution, rad
    // The state.
    double Now = 0.0;         // s since the generator's first step
    double Angle = 0.0;       // flywheel, rad, unbounded
    double Speed = 0.0;       // flywheel, rad/s
    double Strength = 1.0;    // remaining share of the rested torque
    std::int64_t NextMagnet;  // index of the next magnet passage, counted from 0
    double LastPower = 0.0;   // W at the crank during the last step
};
