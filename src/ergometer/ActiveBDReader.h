#pragma once

#include <atomic>

#include "ActiveObject.h"
#include "BikeDataReader.h"
#include "StopSignal.h"

// Runs a reader on a thread of its own: message after message until asked to
// stop. The wait for input ends at once on a stop, so a join is short.
class ActiveBDReader : public ActiveObject {
public:
    ActiveBDReader(ActiveObjectManager& manager, BikeDataReader& reader);
    ~ActiveBDReader() override;

    void Run() override;
    void RequestStop() override; // from any thread

protected:
    void PrepareRun() override;

private:
    BikeDataReader& reader_;
    std::atomic<bool> stop_{false};
    StopSignal stopSignal_;
};
