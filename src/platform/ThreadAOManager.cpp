#include "ThreadAOManager.h"

#include <system_error>

#include "ActiveObject.h"

ThreadAOManager::~ThreadAOManager()
{
    for (auto& [object, thread] : threads_) {
        object->RequestStop();
        thread.join();
    }
}

bool ThreadAOManager::Launch(ActiveObject& object)
{
    if (threads_.count(&object) != 0)
        return false;
    try {
        threads_.emplace(&object, std::thread([&object] { object.Run(); }));
    } catch (const std::system_error&) {
        throw ELaunchFailed();
    }
    return true;
}

bool ThreadAOManager::Join(ActiveObject& object)
{
    const auto entry = threads_.find(&object);
    if (entry == threads_.end())
        return false;
    // No time limit: a thread that is forgotten while it still runs would let
    // a later launch put a second loop on the same objects.
    entry->second.join();
    threads_.erase(entry);
    return true;
}
