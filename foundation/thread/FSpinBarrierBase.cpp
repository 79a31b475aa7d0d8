// Budgeted spinning and the sleep group of the spinning barriers.
#include "foundation/thread/FSpinBarrierBase.h"

#include "foundation/thread/SpinTiming.h"

namespace Morvellan {

FSpinBarrierBase::FSpinBarrierBase(int32_t count, int32_t slots)
    : FBarrierBase(count)
    , busyCount(count - 1)
    , spinSlots(slots)
    , spinSlotsResetValue(slots)
{
}

// Real-time: no system call.
bool FSpinBarrierBase::spinWait(const std::atomic<int32_t>& word, int32_t budget)
{
    if (word.load(std::memory_order_acquire) == 0)
        return true;
    for (;;)
    {
        if (spinTimedOut.load(std::memory_order_relaxed) && budget > 0)
            return false;
        if (budget <= 0)
        {
            spinTimedOut.store(true, std::memory_order_relaxed);
            return false;
        }
        --budget;
        Thread::spinUnit();
        if (word.load(std::memory_order_acquire) == 0)
            return true;
    }
}

// Real-time: semaphore calls only.
void FSpinBarrierBase::joinSleepGroup(int32_t set, bool wakeFirst)
{
    if (wakeFirst)
        Base::Thread::signalAllSemaphore(releaseSemaphore);

    if (sleepEnteredCount[set].fetch_add(1) > 0)
        Base::Thread::waitSemaphoreForever(turnstileSemaphore);

    const int32_t arrived = arrivedCount.load(std::memory_order_relaxed);
    arrivedCount.store(arrived + 1, std::memory_order_relaxed);
    if (arrived < sleeperCount[set].load())
    {
        Base::Thread::waitSignalSemaphore(releaseSemaphore, turnstileSemaphore);
        return;
    }
    sleepEnteredCount[set].store(0);
    arrivedCount.store(0, std::memory_order_relaxed);
    sleeperCount[set].store(0);
    Base::Thread::signalAllSemaphore(releaseSemaphore);
}

} // namespace Morvellan
