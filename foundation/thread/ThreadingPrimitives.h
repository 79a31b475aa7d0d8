// The small platform-facing thread kit: counting semaphore, recursive mutex, sleeping, host time and thread ids.
#pragma once

#include "foundation/base/threads/Semaphore.h"

#include <cstdint>
#include <memory>
#include <pthread.h>

namespace Morvellan::Threading {

class ISemaphore
{
public:
    virtual ~ISemaphore() = default;
    // timeoutMs -1 waits without limit; true when acquired.
    virtual bool wait(int32_t timeoutMs) = 0;
    // n single signals.
    virtual void signal(int32_t n) = 0;
};

class Semaphore final : public ISemaphore
{
public:
    // Null when the system semaphore cannot be made.
    static std::unique_ptr<Semaphore> create(int32_t count);
    ~Semaphore() override;

    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    bool wait(int32_t timeoutMs) override;
    void signal(int32_t n = 1) override;

private:
    Semaphore() = default;

    Base::Thread::Semaphore semaphore = nullptr;
};

class IMutex
{
public:
    virtual ~IMutex() = default;
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

class Mutex final : public IMutex
{
public:
    // Recursive; null when the system mutex cannot be made.
    static std::unique_ptr<Mutex> create();
    ~Mutex() override;

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() override;
    void unlock() override;

private:
    Mutex() = default;

    pthread_mutex_t mutex;
    bool made = false;
};

// Scoped hold of an IMutex.
class MutexGuard
{
public:
    explicit MutexGuard(IMutex& mutex) : mutex(mutex) { mutex.lock(); }
    ~MutexGuard() { mutex.unlock(); }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

private:
    IMutex& mutex;
};

// ms -1 sleeps without end; 0 returns at once.
void sleep(int32_t milliseconds);
// Host time in nanoseconds (the monotonic clock).
int64_t nowNanoseconds();

using ThreadId = uint64_t;
ThreadId currentThreadId();
bool isCurrentThread(ThreadId id);

} // namespace Morvellan::Threading
