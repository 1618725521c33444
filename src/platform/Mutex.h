#pragma once

// A lock that the thread holding it may take again; it must release it as
// often as it took it. Every lock of the test run is one of these, because a
// notification may re-enter an object on the thread that holds its lock.
class Mutex {
public:
    virtual ~Mutex() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// Holds a mutex for the guard's scope, also when an exception passes.
class MutexLock {
public:
    explicit MutexLock(Mutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
    ~MutexLock() { mutex_.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& mutex_;
};
