// A stored pulse-log blob through the decoder and the analysis, with any brake
// weight, pulse ratio, duration and start type. The input starts with those
// four in the machine's byte order (float, double, int32, int32); the rest is
// the blob.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "AnalysisCalculator.h"
#include "FuzzCheck.h"
#include "NotificationRecorder.h"
#include "PulseLog.h"

namespace {

// Holds the four header values in the order they lie in the input. Each is copied bytewise, so any
// bit pattern, NaN and infinity included, reaches Analyse.
struct BoutValues {
    float brakeKg;
    double ratio;
    std::int32_t duration;
    std::int32_t startType;
};
// The sum of the field sizes, with no struct padding. Where float and int32 take 4 bytes and
// double 8, that is 20, so a 20-byte input gives an empty blob.
constexpr std::size_t kHeaderBytes = sizeof(float) + sizeof(double) + 2 * sizeof(std::int32_t);

// Copies with memcpy instead of casting the pointer because fuzz input need not be aligned. The
// caller must guarantee at least kHeaderBytes bytes.
BoutValues ReadHeader(const std::uint8_t* data)
{
    BoutValues v{};
    std::memcpy(&v.brakeKg, data, sizeof v.brakeKg);
    data += sizeof v.brakeKg;
    std::memcpy(&v.ratio, data, sizeof v.ratio);
    data += sizeof v.ratio;
    std::memcpy(&v.duration, data, sizeof v.duration);
    data += sizeof v.duration;
    std::memcpy(&v.startType, data, sizeof v.startType);
    return v;
}

// Aborts on the first point whose time, rpm or power is not finite.
void CheckFinite(const std::vector<SeriesPoint>& series)
{
    for (const SeriesPoint& p : series)
        FuzzCheck(std::isfinite(p.Time) && std::isfinite(p.Rpm) && std::isfinite(p.Power),
                  "series points are finite");
}

// Checks both means of every row; the key itself is not checked.
void CheckFinite(const IntervalTable& table)
{
    for (const auto& [second, means] : table)
        FuzzCheck(std::isfinite(means.first) && std::isfinite(means.second),
                  "interval means are finite");
}

// A successful analysis promises numbers, never infinities or NaNs.
void CheckResults(const AnalysisCalculator& calc)
{
    CheckFinite(calc.GetMovingAverageSeries());
    CheckFinite(calc.GetMovingAverageSecondSeries());
    CheckFinite(calc.GetSecondAverageSeries());
    CheckFinite(calc.GetCrankSeries());
    CheckFinite(calc.GetFlywheelSeries());
    CheckFinite(calc.GetPerSecondTable());
    CheckFinite(calc.GetPerFiveSecondTable());
    // The scalar results get the same check. A getter that threw after a successful analysis would
    // escape uncaught and end the run as a finding too.
    const double values[] = {calc.GetPeakPower(),     calc.GetMinimumPower(),
                             calc.GetAveragePower(),  calc.GetPowerDrop(),
                             calc.GetPowerDropRate(), calc.GetPowerDropPercent(),
                             calc.GetTimeAtPeakPower(), calc.GetPowerDecline(),
                             calc.GetTotalWork(),     calc.GetMaxSpeed(),
                             calc.GetPowerAtMaxSpeed(), calc.GetTimeAtMaxSpeed()};
    for (const double value : values)
        FuzzCheck(std::isfinite(value), "results are finite");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Inputs too short for a header are skipped, not reported.
    if (size < kHeaderBytes)
        return 0;
    const BoutValues bout = ReadHeader(data);
    const std::uint8_t* blob = data + kHeaderBytes;
    const std::size_t blobBytes = size - kHeaderBytes;

    const FlyWheelLog log = DecodeLog(blob, blobBytes);
    // DecodeLog takes 4 bytes per value and drops a trailing remainder, so 10 blob bytes give 2
    // values.
    FuzzCheck(log.size() == blobBytes / 4, "every whole group of 4 bytes is a value");
    const LogBlob encoded = EncodeLog(log);
    // std::equal reads only encoded.size() bytes from blob. The check above keeps that within
    // blobBytes, so the round trip must reproduce the blob's first 4·n bytes.
    FuzzCheck(std::equal(encoded.begin(), encoded.end(), blob), "values encode to their bytes");

    NotificationRecorder notices;
    AnalysisCalculator calc;
    if (calc.Analyse(bout.brakeKg, log, bout.ratio, bout.duration, bout.startType)) {
        CheckResults(calc);
        return 0;
    }
    // On failure any result getter must throw EAnalysisNotDone. Another exception type would
    // escape and crash, and no throw at all aborts through FuzzCheck.
    bool refused = false;
    try {
        calc.GetPeakPower();
    } catch (const AnalysisCalculator::EAnalysisNotDone&) {
        refused = true;
    }
    FuzzCheck(refused, "a failed analysis gives no results");
    return 0;
}
