// Trigger barrier: the first n waits use phase 0, the next n phase 1, and so on; each trigger signals one phase.
#include "foundation/thread/TriggerBarrier.h"

#include <new>

namespace Morvellan::Thread {

TriggerBarrier::TriggerBarrier(int32_t waiters)
    : waiters(waiters)
{
    for (auto& semaphore : phaseSemaphores)
    {
        semaphore = MachSemaphore::create(0);
        if (!semaphore)
            throw std::bad_alloc();
    }
}

// Real-time: one semaphore wait.
int32_t TriggerBarrier::wait(int32_t timeoutMs)
{
    const uint32_t w = waitCounter.fetch_add(1);
    const uint32_t perGeneration = waiters > 0 ? static_cast<uint32_t>(waiters) : 1u; // no division by zero
    return phaseSemaphores[(w / perGeneration) % 2]->wait(timeoutMs);
}

// Real-time: n semaphore signals.
void TriggerBarrier::trigger()
{
    const uint32_t t = triggerCounter.fetch_add(1);
    MachSemaphore& semaphore = *phaseSemaphores[t % 2];
    for (int32_t i = 0; i < waiters; ++i)
        semaphore.signal();
}

} // namespace Morvellan::Thread
