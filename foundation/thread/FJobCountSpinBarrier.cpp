// The job-count spin barrier's cycle: arrive, spin or sleep while jobs are outstanding, let one leader stop the
// spinners and wake the sleepers, and let the last thread to pass reset everything for the next cycle.
#include "foundation/thread/FJobCountSpinBarrier.h"

#include "foundation/thread/SpinTiming.h"

#include <algorithm>

namespace Morvellan {

int32_t FJobCountSpinBarrier::budgetMicroseconds(int32_t count, SpinBudget budget)
{
    const auto minimum = static_cast<int32_t>(budget.minimumMicroseconds);
    const auto maximum = static_cast<int32_t>(budget.maximumMicroseconds);
    const auto perThread = static_cast<int32_t>(budget.microsecondsPerThread);
    const auto scaled = static_cast<int32_t>(static_cast<uint32_t>(count) * static_cast<uint32_t>(perThread));
    return std::max(minimum, std::min(scaled, maximum));
}

FJobCountSpinBarrier::FJobCountSpinBarrier(int32_t count, SpinBudget budget)
    : FSpinBarrierBase(count, 0)
    , spinBudgetUnits(Thread::microsecondsToSpinUnits(budgetMicroseconds(count, budget)))
    , budgetParameters(budget)
    , blocking(count)
{
    busyCount.store(0);
}

void FJobCountSpinBarrier::setBlockingWaiters(int32_t n)
{
    blocking = n;
    setSpinSlots(std::max(0, count() - std::max(0, n)));
}

void FJobCountSpinBarrier::setSpinningThreads(int32_t n)
{
    blocking = std::max(0, count() - n);
    setSpinSlots(n);
}

void FJobCountSpinBarrier::setSpinSlots(int32_t n)
{
    spinSlotsResetValue = n;
    spinSlots.exchange(n);
}

// Real-time: spinning threads make no system call; sleepers and the leader use the semaphores.
void FJobCountSpinBarrier::wait()
{
    busyCount.fetch_add(1);

    if (allJobsDone())
    {
        busyCount.fetch_sub(1);
        int32_t expectedLeader = 0;
        if (leaderFlag.compare_exchange_strong(expectedLeader, 1))
        {
            spinningEnabled.exchange(0);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            while (busyCount.load() != 0)
                Thread::spinUnit();
            spinningEnabled.store(1);
            if (sleeperCount[0].load() > 0)
                joinSleepGroup(0, true);
        }
        pass();
        return;
    }

    if (spinSlots.fetch_sub(1) > 0)
    {
        int32_t budget = spinBudgetUnits;
        for (;;)
        {
            if (spinningEnabled.load() == 0)
            {
                busyCount.fetch_sub(1);
                pass();
                return;
            }
            if (spinTimedOut.load(std::memory_order_relaxed) && budget > 0)
                break;
            if (budget <= 0)
            {
                spinTimedOut.store(true, std::memory_order_relaxed);
                break;
            }
            --budget;
            Thread::spinUnit();
        }
    }

    sleeperCount[0].fetch_add(1);
    busyCount.fetch_sub(1);
    joinSleepGroup(0, false);
    pass();
}

// Real-time.
void FJobCountSpinBarrier::pass()
{
    if (enteredCount.fetch_add(1) != threadCount.load(std::memory_order_relaxed) - 1)
        return;
    enteredCount.store(0);
    busyCount.store(0);
    spinSlots.store(spinSlotsResetValue);
    leaderFlag.store(0);
    spinTimedOut.store(false, std::memory_order_relaxed);
    resetJobs();
}

} // namespace Morvellan
