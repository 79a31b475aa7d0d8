// Barriers for a fixed number of threads over two semaphores: the release semaphore everybody waits on and the
// turnstile that lets arrivals in one at a time.
#pragma once

#include "foundation/base/threads/Semaphore.h"

#include <atomic>
#include <cstdint>

namespace Morvellan {

class FBarrierBase
{
public:
    explicit FBarrierBase(int32_t count);
    virtual ~FBarrierBase();

    FBarrierBase(const FBarrierBase&) = delete;
    FBarrierBase& operator=(const FBarrierBase&) = delete;

    // Replaces the thread count; only between rounds.
    virtual void setCount(int32_t count);
    virtual void wait() = 0;

    int32_t count() const { return threadCount.load(std::memory_order_relaxed); }

protected:
    std::atomic<int32_t> threadCount;
    std::atomic<int32_t> enteredCount{0};
    Base::Thread::Semaphore releaseSemaphore = nullptr;
    Base::Thread::Semaphore turnstileSemaphore = nullptr;
    std::atomic<int32_t> arrivedCount{0}; // changed only by the thread that holds the turnstile
};

// Each call of wait blocks until count threads have called it; the barrier is ready for the next round at once.
class FBarrier : public FBarrierBase
{
public:
    explicit FBarrier(int32_t count);

    void wait() override;
};

} // namespace Morvellan
