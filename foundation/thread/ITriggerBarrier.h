// Interface of barriers where a fixed number of waiting threads are released by one trigger from another thread.
#pragma once

#include <cstdint>

namespace Morvellan::Thread {

// Exactly the barrier's number of threads wait per generation, and trigger is called once per generation.
class ITriggerBarrier
{
public:
    virtual ~ITriggerBarrier() = default;

    // timeoutMs < 0 waits without limit. Answers 0 when released, otherwise the semaphore's result (a timeout).
    virtual int32_t wait(int32_t timeoutMs) = 0;
    // Releases the waiters of the current generation.
    virtual void trigger() = 0;
};

} // namespace Morvellan::Thread
