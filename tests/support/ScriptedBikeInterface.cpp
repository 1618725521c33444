/*
 * Serves scripted bytes from a deque guarded by a mutex, while atomic counters and flags let a
 * reader thread and a test share the object. An empty script makes a reader wait briefly on its
 * stop signal.
 */
#include "ScriptedBikeInterface.h"

#include <chrono>

#include "ErgometerSimulator.h"
#include "StopSignal.h"

void ScriptedBikeInterface::Feed(const std::vector<int>& script)
{
    std::lock_guard lock(mutex_);
    script_.insert(script_.end(), script.begin(), script.end());
}

void ScriptedBikeInterface::FeedMessage(std::uint8_t code, std::uint32_t timeStamp)
{
    // Messages go through the simulator's own encoder, so a test feeds exactly the bytes the
    // simulator would send.
    const auto bytes = ErgometerSimulator::Bytes({code, timeStamp});
    Feed(std::vector<int>(bytes.begin(), bytes.end()));
}

std::size_t ScriptedBikeInterface::Pending()
{
    std::lock_guard lock(mutex_);
    return script_.size();
}

std::optional<std::uint8_t> ScriptedBikeInterface::ReadByte()
{
    // Every call is counted, time-outs included.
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
    // The lock is released first, so Feed is not blocked during the wait. With no signal watched,
    // or when disconnected, this returns at once.
    if (const StopSignal* stop = stop_.load(); stop && connected_)
        stop->WaitFor(std::chrono::milliseconds(2));
    return std::nullopt;
}

bool ScriptedBikeInterface::SendStartCommand()
{
    // Attempts are counted even while disconnected.
    ++startCommands_;
    return connected_;
}
