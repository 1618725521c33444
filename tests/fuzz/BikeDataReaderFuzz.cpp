// The ergometer reader over any byte stream with time-outs anywhere. The first
// input byte names the value that stands for a time-out in the rest, so that
// every byte value can still be sent and silence can fall anywhere.
#include <memory>
#include <vector>

#include "BikeDataReader.h"
#include "BikeEventRecorder.h"
#include "DataLogRecorder.h"
#include "FuzzCheck.h"
#include "ScriptedBikeInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t timeOut = data[0];
    std::vector<int> script;
    for (std::size_t i = 1; i < size; ++i)
        script.push_back(data[i] == timeOut ? ScriptedBikeInterface::kTimeOut : data[i]);

    DataLogRecorder echo;
    BikeEventLog log;
    BikeEventRecorder listener("l", log);
    auto owned = std::make_unique<ScriptedBikeInterface>();
    ScriptedBikeInterface& bike = *owned;
    BikeDataReader reader(std::move(owned));
    reader.AddObserver(listener);
    bike.Feed(script);

    std::size_t handedOut = 0;
    while (bike.Reads() < script.size()) {
        const std::size_t before = bike.Reads();
        const bool whole = reader.ProcessMessage();
        const std::size_t read = bike.Reads() - before;
        FuzzCheck(read >= 1 && read <= 1 + kMessageDigits, "a call reads one message at most");
        if (whole) {
            FuzzCheck(read == 1 + kMessageDigits, "a handed-out message is a code and seven digits");
            ++handedOut;
        }
        FuzzCheck(log.Size() == handedOut, "every whole message, and nothing else, is heard once");
    }
    FuzzCheck(echo.Lines().size() == handedOut, "every whole message is echoed once");
    for (const BikeEvent& event : log.Events())
        FuzzCheck(event.timeStamp <= 0x0FFFFFFF, "seven digits hold 28 bits");
    return 0;
}
