// The turnstile barrier: each arrival passes the turnstile only after the previous one waits on the release
// semaphore, so the last arrival's signal-all finds every other thread waiting.
#include "foundation/thread/FBarrier.h"

#include <new>

namespace Morvellan {

FBarrierBase::FBarrierBase(int32_t count)
    : threadCount(count)
{
    if (Base::Thread::createSemaphore(releaseSemaphore, 0) != 0 || Base::Thread::createSemaphore(turnstileSemaphore, 0) != 0)
    {
        Base::Thread::destroySemaphore(releaseSemaphore);
        Base::Thread::destroySemaphore(turnstileSemaphore);
        throw std::bad_alloc();
    }
}

FBarrierBase::~FBarrierBase()
{
    Base::Thread::destroySemaphore(releaseSemaphore);
    Base::Thread::destroySemaphore(turnstileSemaphore);
}

void FBarrierBase::setCount(int32_t count)
{
    threadCount.store(count, std::memory_order_relaxed);
}

FBarrier::FBarrier(int32_t count)
    : FBarrierBase(count)
{
}

// Real-time: semaphore calls only (one wait-signal per arrival, one signal-all by the last).
void FBarrier::wait()
{
    if (enteredCount.fetch_add(1) > 0)
        Base::Thread::waitSemaphoreForever(turnstileSemaphore);

    const int32_t arrived = arrivedCount.load(std::memory_order_relaxed);
    arrivedCount.store(arrived + 1, std::memory_order_relaxed);

    if (arrived + 1 < threadCount.load(std::memory_order_relaxed))
    {
        Base::Thread::waitSignalSemaphore(releaseSemaphore, turnstileSemaphore);
        return;
    }
    enteredCount.store(0);
    arrivedCount.store(0, std::memory_order_relaxed);
    Base::Thread::signalAllSemaphore(releaseSemaphore);
}

} // namespace Morvellan
