// The raw flywheel and heart-beat logs of a finished bout, as the reader
// collected them from whatever the line carried. The input is a little-endian
// 16-bit count of flywheel values followed by the values of both logs, four
// bytes each: the flywheel log first, the heart-beat log after it.
#include <algorithm>
#include <string>
#include <vector>

#include "BikeDataFormatter.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::vector<std::int32_t> values = DecodeLog(data + 2, size - 2);
    const std::size_t flywheelValues = std::min<std::size_t>(data[0] | data[1] << 8, values.size());
    const auto split = values.begin() + static_cast<std::ptrdiff_t>(flywheelValues);
    const FlyWheelLog flywheel(values.begin(), split);
    const HeartRateLog heartBeats(split, values.end());

    BikeDataFormatter formatter;
    const bool taken = formatter.SetData(flywheel, heartBeats);
    FuzzCheck(taken == BikeDataFormatter::IsValidFlywheelLog(flywheel),
              "only a valid flywheel log is taken");
    FlyWheelLog prepared{7};
    HeartRateLog rates{7};
    FuzzCheck(formatter.GetPrepared(prepared, rates) == taken, "a taken log is prepared");
    if (!taken) {
        FuzzCheck(prepared == FlyWheelLog{7} && rates == HeartRateLog{7},
                  "a refused log leaves the lists alone");
        return 0;
    }

    // A manual start may gain the start stamp after it; nothing else is
    // added or dropped.
    FuzzCheck(prepared.size() == flywheel.size() || prepared.size() == flywheel.size() + 1,
              "no pulse is lost or made up");

    const std::string& error = formatter.GetHeartRateError();
    FuzzCheck(error.empty() || (error == BikeDataFormatter::kHeartRateErrorText && rates.empty()),
              "a heart-rate error leaves no rates");
    for (const std::int32_t rate : rates)
        FuzzCheck(rate >= 0 && rate <= 250, "a mean heart rate lies within what a heart can beat");
    return 0;
}
