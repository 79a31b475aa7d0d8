// Fast trigger barrier: the first waiter of each generation leads and triggers the inner barrier of the others.
#include "foundation/thread/FastTriggerBarrier.h"

#include <new>

namespace Morvellan::Thread {

FastTriggerBarrier::FastTriggerBarrier(int32_t count)
    : count(count)
    , followers(count - 1)
{
    for (auto& semaphore : leaderSemaphores)
    {
        semaphore = MachSemaphore::create(0);
        if (!semaphore)
            throw std::bad_alloc();
    }
}

// Real-time: one semaphore wait, and for the leader the inner trigger.
int32_t FastTriggerBarrier::wait(int32_t timeoutMs)
{
    const uint32_t w = waitCounter.fetch_add(1);
    const uint32_t perGeneration = count > 0 ? static_cast<uint32_t>(count) : 1u;
    const uint32_t generation = w / perGeneration;
    if (w % perGeneration != 0)
        return followers.wait(timeoutMs);
    const int32_t result = leaderSemaphores[generation % 2]->wait(timeoutMs);
    followers.trigger(); // also after a timeout, so the followers are not left behind
    return result;
}

// Real-time: one semaphore signal whatever the count.
void FastTriggerBarrier::trigger()
{
    const uint32_t t = triggerCounter.fetch_add(1);
    leaderSemaphores[t % 2]->signal();
}

} // namespace Morvellan::Thread
