// Trigger barrier whose triggering thread makes one kernel call: it wakes a leader, who wakes the other waiters.
#pragma once

#include "foundation/thread/ITriggerBarrier.h"
#include "foundation/thread/MachSemaphore.h"
#include "foundation/thread/TriggerBarrier.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Morvellan::Thread {

class FastTriggerBarrier : public ITriggerBarrier
{
public:
    explicit FastTriggerBarrier(int32_t count);

    int32_t wait(int32_t timeoutMs) override;
    void trigger() override;

private:
    int32_t count;
    TriggerBarrier followers; // the count - 1 waiters that are not the generation's leader
    std::unique_ptr<MachSemaphore> leaderSemaphores[2];
    std::atomic<uint32_t> waitCounter{0};
    std::atomic<uint32_t> triggerCounter{0};
};

} // namespace Morvellan::Thread
