#pragma once

#include <chrono>

// A flag another thread can raise and a waiting thread can poll together with
// a device (an eventfd), so that a thread waiting for input ends its wait at
// once when asked to stop instead of at its next time-out.
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void Raise();
    void Clear();

    // Waits until the signal is raised or the time has passed; true when raised.
    bool WaitFor(std::chrono::milliseconds limit) const;

    // Readable while the signal is raised; for poll() beside other descriptors.
    int Descriptor() const { return fd_; }

private:
    int fd_;
};
