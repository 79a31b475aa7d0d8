// Recursive mutex used by every shared structure of the foundation, plus a scoped guard.
#pragma once

#include "foundation/base/threads/ILock.h"

#include <pthread.h>

namespace Morvellan::Base::Thread {

class FLock : public ILock
{
public:
    // The name only documents the lock at its construction site; it is not kept.
    explicit FLock(const char* name = "FLock");
    ~FLock() override;

    FLock(const FLock&) = delete;
    FLock& operator=(const FLock&) = delete;

    void lock() override;
    void unlock() override;
    bool trylock() override;

private:
    pthread_mutex_t mutex;
};

// Holds any ILock for the lifetime of a scope.
class FGuard
{
public:
    explicit FGuard(ILock& l) : target(l) { target.lock(); }
    ~FGuard() { target.unlock(); }
    FGuard(const FGuard&) = delete;
    FGuard& operator=(const FGuard&) = delete;

private:
    ILock& target;
};

} // namespace Morvellan::Base::Thread
