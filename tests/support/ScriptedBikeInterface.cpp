#include "ScriptedBikeInterface.h"

#include <chrono>

#include "StopSignal.h"

void ScriptedBikeInterface::Feed(const std::vector<int>& script)
{
    std::lock_guard lock(mutex_);
    script_.insert(script_.end(), script.begin(), script.end());
}

std::optional<std::uint8_t> ScriptedBikeInterface::ReadByte()
{
    ++reads_;
    {
        std::lock_guard lock(mutex_);
        if (!script_.empty()) {
            const int next = script_.front();
            script_.pop_front();
            if (next == kTimeOut)
                return std::nullopt;
            return static_cast<std::uint8_t>(next);
        }
    }
    if (const StopSignal* stop = stop_.load(); stop && connected_)
        stop->WaitFor(std::chrono::milliseconds(2));
    return std::nullopt;
}

bool ScriptedBikeInterface::SendStartCommand()
{
    ++startCommands_;
    return connected_;
}
