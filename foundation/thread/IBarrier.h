// Interface of barriers where a fixed number of threads meet and the last one releases the others.
#pragma once

#include <cstdint>

namespace Morvellan::Thread {

class IBarrier
{
public:
    virtual ~IBarrier() = default;

    // timeoutMs < 0 waits without limit. Answers 0 when released, otherwise the semaphore's result (a timeout).
    virtual int32_t wait(int32_t timeoutMs) = 0;
    // Releases everybody waiting at once.
    virtual void trigger() = 0;
};

} // namespace Morvellan::Thread
