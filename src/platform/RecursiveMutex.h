/*
 * Implements Mutex with std::recursive_mutex, so the thread holding it may lock again.
 */
#pragma once

#include <mutex>

#include "Mutex.h"

class RecursiveMutex : public Mutex {
public:
    void Lock() override { mutex_.lock(); }
    void Unlock() override { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};
