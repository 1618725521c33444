#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "UserNotification.h"

// Runs work(i) for every i below total on up to `workers` threads, each
// thread taking the next index; with one worker (or one item) on the calling
// thread. Items must be independent of each other. What an item tells the
// user is kept with the item and shown on the calling thread once all are
// done, in the order of the items, and the first item that threw (in that
// order) has its error raised there after the messages before it: the
// outcome is that of a run on one thread. Questions take their default
// answer on the workers. `progress` (items done, items in all) is called on
// the calling thread while the workers run.
void RunOnWorkers(std::size_t total, unsigned workers, const std::function<void(std::size_t)>& work,
                  const std::function<void(std::size_t done, std::size_t total)>& progress = {});

// The machine's hardware threads, at least one.
unsigned HardwareWorkers();

// What the work on one item told the user, and what it raised (null for
// nothing).
struct WorkOutcome {
    std::vector<Notice> notices;
    std::exception_ptr error;
};

// Shows the outcomes' messages in the order of the items and raises the
// first error after the messages before it, as a run on one thread would.
void ReplayOutcomes(const std::vector<WorkOutcome>& outcomes);

// RunOnWorkers for a caller that goes on with other work while the items
// run: the workers start when the batch is made, and Wait waits for them
// (calling `progress` on the calling thread meanwhile). What each item told
// the user and the error it raised stay with the batch: Replay shows and
// raises them as RunOnWorkers does, or the caller takes them item by item.
// With one worker the items run on the calling thread, in Wait. The workers
// are joined by Wait and on every way out.
class WorkerBatch {
public:
    WorkerBatch(std::size_t total, unsigned workers, std::function<void(std::size_t)> work);
    ~WorkerBatch();
    WorkerBatch(const WorkerBatch&) = delete;
    WorkerBatch& operator=(const WorkerBatch&) = delete;

    void Wait(const std::function<void(std::size_t done, std::size_t total)>& progress = {});

    // After Wait: what the item told the user, and what it raised (null for
    // nothing).
    std::vector<Notice> TakeNotices(std::size_t item);
    std::exception_ptr Error(std::size_t item) const;
    // After Wait: every item's messages in the order of the items, then the
    // first error, as from a run on one thread.
    void Replay();

private:
    void RunItem(std::size_t item);
    void RunItems();

    std::size_t total_;
    std::function<void(std::size_t)> work_;
    std::vector<WorkOutcome> outcomes_;
    std::atomic<std::size_t> next_{0};
    std::size_t done_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool waited_ = false;
    // Last, so that the threads are joined before what they use goes.
    std::vector<std::jthread> pool_;
};
