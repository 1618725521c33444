#include "WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "UserNotification.h"

namespace {

// Keeps what one item wanted to tell the user, for the calling thread to
// show in the order of the items.
class NoticeCollector final : public UserNotification {
public:
    void Show(const Notice& notice) override { notices.push_back(notice); }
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
    const std::size_t threads = std::min<std::size_t>(std::max(1u, workers), total);
    if (threads <= 1) {
        for (std::size_t i = 0; i < total; ++i) {
            work(i);
            if (progress)
                progress(i + 1, total);
        }
        return;
    }

    std::vector<std::vector<Notice>> notices(total);
    std::vector<std::exception_ptr> errors(total);
    std::atomic<std::size_t> next{0};
    std::size_t done = 0;
    std::mutex mutex;
    std::condition_variable changed;

    auto run = [&] {
        for (std::size_t i = next++; i < total; i = next++) {
            NoticeCollector collector;
            {
                const ScopedThreadNotifier guard(collector);
                try {
                    work(i);
                } catch (...) {
                    errors[i] = std::current_exception();
                }
            }
            notices[i] = std::move(collector.notices);
            const std::lock_guard<std::mutex> lock(mutex);
            ++done;
            changed.notify_one();
        }
    };
    // Joined on every way out, also when a thread cannot be started or the
    // progress throws.
    std::vector<std::jthread> pool;
    pool.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t)
        pool.emplace_back(run);

    std::size_t reported = 0;
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (reported < total) {
            changed.wait(lock, [&] { return done != reported; });
            reported = done;
            if (progress) {
                lock.unlock();
                progress(reported, total);
                lock.lock();
            }
        }
    }
    for (std::jthread& t : pool)
        t.join();

    for (std::size_t i = 0; i < total; ++i) {
        for (const Notice& notice : notices[i])
            Notifier().Show(notice);
        if (errors[i])
            std::rethrow_exception(errors[i]);
    }
}
