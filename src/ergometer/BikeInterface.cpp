/*
 * Defaults for a connection that overrides only reading and sending: always connected, never lost,
 * nothing waiting, and Reopen just reports IsConnected.
 */
#include "BikeInterface.h"

BikeInterface::~BikeInterface() = default;

void BikeInterface::WatchStopSignal(const StopSignal*) {}

std::size_t BikeInterface::BytesWaiting() const
{
    return 0;
}

bool BikeInterface::IsConnected() const
{
    return true;
}

bool BikeInterface::IsLost() const
{
    return false;
}

bool BikeInterface::Reopen()
{
    return IsConnected();
}

void BikeInterface::DiscardInput() {}
