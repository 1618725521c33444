/*
 * Keeps the shared event log behind its mutex, so listeners on any thread may add while a test
 * reads copies.
 */
#include "BikeEventRecorder.h"

void BikeEventLog::Add(BikeEvent event)
{
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

std::vector<BikeEvent> BikeEventLog::Events() const
{
    std::lock_guard lock(mutex_);
    return events_;
}

std::size_t BikeEventLog::Size() const
{
    std::lock_guard lock(mutex_);
    return events_.size();
}
