/*
 * Tests RecursiveMutex and its MutexLock guard. The holder may lock again, other threads wait
 * until every lock is undone, and the guard releases during exception unwinding.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "RecursiveMutex.h"
#include "WaitFor.h"

TEST(MutexTest, ReentrantLockBlocksOtherThreadsUntilUnlockedAsOften)
{
    RecursiveMutex mutex;
    mutex.Lock();
    {
        MutexLock again(mutex); // the holder may take it again
    }
    // After the inner guard has released its own count, the mutex is held twice.
    mutex.Lock();

    std::atomic<bool> trying{false};
    std::atomic<bool> acquired{false};
    std::thread other([&] {
        trying = true;
        MutexLock lock(mutex);
        acquired = true;
    });
    // Makes sure the other thread has reached its lock attempt before the unlocks begin.
    ASSERT_TRUE(WaitFor([&] { return trying.load(); }));

    mutex.Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The 20 ms pause gives the other thread time to take a lock that was wrongly freed.
    EXPECT_FALSE(acquired) << "one unlock of two must not free the lock";
    mutex.Unlock();
    EXPECT_TRUE(WaitFor([&] { return acquired.load(); }));
    other.join();
}

TEST(MutexTest, GuardUnlocksWhenAnExceptionPasses)
{
    RecursiveMutex mutex;
    try {
        MutexLock lock(mutex);
        throw std::runtime_error("passing");
    } catch (const std::runtime_error&) {
    }
    std::atomic<bool> acquired{false};
    std::thread other([&] {
        MutexLock lock(mutex);
        acquired = true;
    });
    // A one-second limit; if the guard failed, the code below frees the mutex so join does not
    // hang.
    EXPECT_TRUE(WaitFor([&] { return acquired.load(); }, std::chrono::seconds(1)));
    if (!acquired)
        mutex.Unlock(); // still held by this thread: free it so the other can end
    other.join();
}
