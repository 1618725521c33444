#include "BikeInterface.h"

BikeInterface::~BikeInterface() = default;

void BikeInterface::WatchStopSignal(const StopSignal*) {}

bool BikeInterface::IsConnected() const
{
    return true;
}
