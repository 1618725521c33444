/*
 * Keeps the signal in an eventfd counter: Raise adds one, which makes the descriptor readable,
 * Clear reads the counter back to zero, and WaitFor polls it.
 */
#include "StopSignal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

// Non-blocking, so Clear on a signal that is not raised returns at once instead of waiting.
StopSignal::StopSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

StopSignal::~StopSignal()
{
    ::close(fd_);
}

void StopSignal::Raise()
{
    const std::uint64_t one = 1;
    // Only fails when the counter is about to overflow, which leaves it raised.
    [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

void StopSignal::Clear()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(fd_, &count, sizeof count);
}

bool StopSignal::WaitFor(std::chrono::milliseconds limit) const
{
    pollfd entry{fd_, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // After an interrupting signal the wait resumes with only the time left, never below zero.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::max(left.count(), 0L)));
        if (ready >= 0 || errno != EINTR)
            return ready > 0;
    }
}
