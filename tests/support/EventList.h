#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

// What a recorder heard, in order: any thread may add while a test reads
// copies.
template <class Event>
class EventList {
public:
    void Add(Event event)
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    std::vector<Event> Events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::size_t Size() const
    {
        std::lock_guard lock(mutex_);
        return events_.size();
    }
    void Clear()
    {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};
