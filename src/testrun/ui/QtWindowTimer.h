#pragma once

#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>

#include "QueuedCalls.h"
#include "Timer.h"

// The fallback timer: a QTimer whose ticks run the task on the user-interface
// thread. A non-positive interval never ticks, as a window timer with interval
// 0 never fires.
//
// Start and Stop may come from any thread (a bout is started on the reader
// thread); from another thread they reach the QTimer queued, and the running
// flag, checked before every tick, makes Stop take effect at once: after Stop
// returns no further tick begins. Destroy it on the user-interface thread.
class QtWindowTimer final : public Timer {
public:
    QtWindowTimer(std::unique_ptr<TimerTask>&& task, std::int32_t intervalMs);
    ~QtWindowTimer() override;

    void Start() override;
    void Stop() override;

private:
    // On the QTimer's thread: brings it in line with the running flag.
    void Apply();
    void ApplySoon();
    void OnTimeout();

    std::atomic<bool> running_{false};
    QTimer timer_;
    // Carries Start and Stop from other threads to the QTimer's.
    QueuedCalls applier_;
};
