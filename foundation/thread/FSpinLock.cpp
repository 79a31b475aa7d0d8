// Spin lock: compare-and-swap of the owner word, pauses, and a yield to the owner when it holds on too long.
#include "foundation/thread/FSpinLock.h"

#include "foundation/thread/SpinTiming.h"
#include "foundation/thread/linux/SpinPlatform.h"

namespace Morvellan::Thread {

// Real-time: no system call while the lock is free or freed within the first spin budget.
void FSpinLock::lock()
{
    const uint32_t port = currentThreadPort();
    for (;;)
    {
        uint32_t current = owner.load(std::memory_order_relaxed);
        if (current == 0)
        {
            if (owner.compare_exchange_weak(current, port, std::memory_order_acquire, std::memory_order_relaxed))
                return;
            continue;
        }
        int32_t budget = kFirstSpinBudget;
        while ((current = owner.load(std::memory_order_relaxed)) != 0)
        {
            cpuPause();
            if (--budget == 0)
            {
                yieldToThread(current);
                budget = kLaterSpinBudget;
            }
        }
    }
}

// Real-time.
void FSpinLock::unlock()
{
    owner.store(0, std::memory_order_release);
}

// Real-time.
bool FSpinLock::trylock()
{
    uint32_t expected = 0;
    return owner.compare_exchange_strong(expected, currentThreadPort(), std::memory_order_acquire,
                                         std::memory_order_relaxed);
}

} // namespace Morvellan::Thread
