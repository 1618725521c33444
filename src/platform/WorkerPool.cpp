/*
 * Runs numbered work items either on the calling thread or on a pool of threads that each claim
 * the next unclaimed index from a shared atomic counter. Each item's notices and thrown error are
 * captured in that item's own slot of the outcome vector, so no two threads write the same slot
 * and nothing reaches the user from a worker. Workers count finished items under a mutex and
 * signal a condition variable. Wait turns those signals into progress calls on the calling thread
 * and then joins the threads. Replay then walks the outcomes in item order, giving the result of a
 * run on one thread.
 */
#include "WorkerPool.h"

#include <algorithm>
#include <utility>

namespace {

// Keeps what one item wanted to tell the user, for the calling thread to
// show in the order of the items.
class NoticeCollector final : public UserNotification {
public:
    void Show(const Notice& notice) override { notices.push_back(notice); }
    // A worker cannot put a question to the user, so every question takes its default answer.
    Answer Ask(const Question& question) override { return question.defaultAnswer; }

    std::vector<Notice> notices;
};

} // namespace

unsigned HardwareWorkers()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

void RunOnWorkers(std::size_t total, unsigned workers, const std::function<void(std::size_t)>& work,
                  const std::function<void(std::size_t, std::size_t)>& progress)
{
    // Worked cases: workers 0 and total 100 give one thread and the loop below; workers 8 and
    // total 3 give three threads; total 0 gives zero threads and no calls at all.
    const std::size_t threads = std::min<std::size_t>(std::max(1u, workers), total);
    if (threads <= 1) {
        for (std::size_t i = 0; i < total; ++i) {
            work(i);
            if (progress)
                progress(i + 1, total);
        }
        return;
    }
    WorkerBatch batch(total, static_cast<unsigned>(threads), work);
    batch.Wait(progress);
    batch.Replay();
}

WorkerBatch::WorkerBatch(std::size_t total, unsigned workers, std::function<void(std::size_t)> work)
    : total_(total), work_(std::move(work)), outcomes_(total)
{
    const std::size_t threads = std::min<std::size_t>(std::max(1u, workers), total);
    if (threads <= 1)
        return;
    // Joined on every way out, also when a thread cannot be started.
    pool_.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t)
        pool_.emplace_back([this] { RunItems(); });
}

WorkerBatch::~WorkerBatch()
{
    // The workers finish the items they took and take no more.
    next_ = total_;
    for (std::jthread& thread : pool_)
        if (thread.joinable())
            thread.join();
}

void WorkerBatch::RunItem(std::size_t item)
{
    NoticeCollector collector;
    {
        const ScopedThreadNotifier guard(collector);
        try {
            work_(item);
        } catch (...) {
            outcomes_[item].error = std::current_exception();
        }
    }
    // The notices are moved out only after the guard's scope has closed, so none can still be
    // added to the collector while it is emptied.
    outcomes_[item].notices = std::move(collector.notices);
}

void WorkerBatch::RunItems()
{
    // The atomic post-increment hands each index to exactly one thread; a worker stops at the
    // first index it draws at or beyond total_.
    for (std::size_t i = next_++; i < total_; i = next_++) {
        RunItem(i);
        // done_ changes only under the mutex, so Wait's predicate cannot miss a signal between its
        // check and its sleep.
        const std::lock_guard<std::mutex> lock(mutex_);
        ++done_;
        changed_.notify_one();
    }
}

void WorkerBatch::Wait(const std::function<void(std::size_t, std::size_t)>& progress)
{
    // A second call returns at once, so the items run only once.
    if (waited_)
        return;
    waited_ = true;
    if (pool_.empty()) {
        for (std::size_t i = 0; i < total_; ++i) {
            RunItem(i);
            if (progress)
                progress(i + 1, total_);
        }
        return;
    }
    std::size_t reported = 0;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (reported < total_) {
            // Several items can finish between two wake-ups, so reported may jump, for example
            // from 3 straight to 7, and progress is not called for every count.
            changed_.wait(lock, [&] { return done_ != reported; });
            reported = done_;
            if (progress) {
                // The lock is released around the callback so that workers can keep counting while
                // it runs.
                lock.unlock();
                progress(reported, total_);
                lock.lock();
            }
        }
    }
    // Every item has finished here, so the joins return promptly and make each worker's writes to
    // outcomes_ visible to this thread.
    for (std::jthread& thread : pool_)
        thread.join();
}

std::vector<Notice> WorkerBatch::TakeNotices(std::size_t item)
{
    // at throws for an index at or past total_, and the notices are moved out of the batch.
    return std::move(outcomes_.at(item).notices);
}

std::exception_ptr WorkerBatch::Error(std::size_t item) const
{
    return outcomes_.at(item).error;
}

void WorkerBatch::Replay()
{
    ReplayOutcomes(outcomes_);
}

void ReplayOutcomes(const std::vector<WorkOutcome>& outcomes)
{
    for (const WorkOutcome& outcome : outcomes) {
        for (const Notice& notice : outcome.notices)
            Notifier().Show(notice);
        // Replay stops at the first item that threw, so the notices of later items are not shown.
        if (outcome.error)
            std::rethrow_exception(outcome.error);
    }
}
