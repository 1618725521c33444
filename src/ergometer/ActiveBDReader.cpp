#include "ActiveBDReader.h"

#include <chrono>

namespace {
// How long the loop rests after a pass on a port that is gone, instead of
// spinning; about one read time-out, so it feels the same to the user.
constexpr std::chrono::milliseconds kDeadPortPause(200);
} // namespace

ActiveBDReader::ActiveBDReader(ActiveObjectManager& manager, BikeDataReader& reader)
    : ActiveObject(manager), reader_(reader)
{
    reader_.Connection().WatchStopSignal(&stopSignal_);
}

ActiveBDReader::~ActiveBDReader()
{
    RequestStop();
    reader_.Connection().WatchStopSignal(nullptr);
}

void ActiveBDReader::PrepareRun()
{
    stop_ = false;
    stopSignal_.Clear();
}

void ActiveBDReader::Run()
{
    while (!stop_) {
        if (!reader_.ProcessMessage() && !reader_.Connection().IsConnected())
            stopSignal_.WaitFor(kDeadPortPause);
    }
}

void ActiveBDReader::RequestStop()
{
    stop_ = true;
    stopSignal_.Raise();
}
