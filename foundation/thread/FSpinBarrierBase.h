// Spinning and sleeping machinery shared by the engine's spinning barriers: spin slots and budgets, and a sleep
// group that joins through the turnstile and is woken with one signal-all.
#pragma once

#include "foundation/thread/FBarrier.h"

#include <atomic>
#include <cstdint>

namespace Morvellan {

class FSpinBarrierBase : public FBarrierBase
{
public:
    FSpinBarrierBase(int32_t count, int32_t spinSlots);

    // Spins on word until it reads 0 (true) or the budget runs out (false). A spinner that finds another spinner
    // of this cycle out of budget gives up at once.
    bool spinWait(const std::atomic<int32_t>& word, int32_t budget);

    // Joins sleep group set (0 or 1); with wakeFirst every thread already waiting on the release semaphore is
    // woken before joining. The last member to join releases the whole group.
    void joinSleepGroup(int32_t set, bool wakeFirst);

protected:
    std::atomic<int32_t> sleepEnteredCount[2] = {0, 0};
    std::atomic<int32_t> sleeperCount[2] = {0, 0};
    std::atomic<int32_t> busyCount;       // arrived, not yet spinning-and-leaving, sleeping or passing
    std::atomic<int32_t> spinningEnabled{1};
    std::atomic<int32_t> spinSlots;       // further arrivals of this cycle that may spin
    std::atomic<bool> spinTimedOut{false};
    int32_t spinSlotsResetValue;
};

} // namespace Morvellan
