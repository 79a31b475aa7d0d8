// Trigger barriers: n waiting threads per generation are released by one trigger from another thread.
#pragma once

#include "foundation/thread/ITriggerBarrier.h"
#include "foundation/thread/MachSemaphore.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Morvellan::Thread {

// The triggering thread signals every waiter itself (n signals).
class TriggerBarrier : public ITriggerBarrier
{
public:
    explicit TriggerBarrier(int32_t waiters);

    int32_t wait(int32_t timeoutMs) override;
    void trigger() override;

    int32_t waiterCount() const { return waiters; }

private:
    int32_t waiters;
    std::unique_ptr<MachSemaphore> phaseSemaphores[2];
    std::atomic<uint32_t> waitCounter{0};
    std::atomic<uint32_t> triggerCounter{0};
};

} // namespace Morvellan::Thread
