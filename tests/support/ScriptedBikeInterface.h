#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "BikeInterface.h"

// An ergometer connection that hands out scripted bytes and time-outs, for
// readers and listeners tested without a port. The script may be fed while a
// reader thread reads; an empty script reads as a time-out (a short wait when
// a reader thread watches it, so that its loop does not spin).
class ScriptedBikeInterface : public BikeInterface {
public:
    static constexpr int kTimeOut = -1;

    // Bytes 0 to 255, and kTimeOut for a read that finds nothing.
    void Feed(const std::vector<int>& script);
    // One whole message: the code and the seven digits of the time stamp.
    void FeedMessage(std::uint8_t code, std::uint32_t timeStamp);

    std::optional<std::uint8_t> ReadByte() override;
    bool SendStartCommand() override;
    void WatchStopSignal(const StopSignal* stop) override { stop_ = stop; }
    bool IsConnected() const override { return connected_; }

    void SetConnected(bool connected) { connected_ = connected; }
    std::size_t Reads() const { return reads_; }
    // Bytes and time-outs of the script not read yet.
    std::size_t Pending();
    int StartCommands() const { return startCommands_; }

private:
    std::mutex mutex_;
    std::deque<int> script_;
    std::atomic<const StopSignal*> stop_{nullptr};
    std::atomic<bool> connected_{true};
    std::atomic<std::size_t> reads_{0};
    std::atomic<int> startCommands_{0};
};
