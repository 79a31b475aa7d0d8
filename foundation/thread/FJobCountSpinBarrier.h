// Barrier at the end of a processing stage: threads wait until every job of the stage is done, spinning within a
// calibrated budget or sleeping; the first arrival after the last job releases everybody.
#pragma once

#include "foundation/thread/FJobCountBarrierBase.h"
#include "foundation/thread/FSpinBarrierBase.h"

#include <atomic>
#include <cstdint>

namespace Morvellan {

class FJobCountSpinBarrier : public FSpinBarrierBase, public FJobCountBarrierBase
{
public:
    // The spin budget grows with the thread count between a minimum and a maximum.
    struct SpinBudget
    {
        int64_t minimumMicroseconds;
        int64_t maximumMicroseconds;
        int64_t microsecondsPerThread;
    };

    // The first construction in the process calibrates the spin unit (about one second).
    FJobCountSpinBarrier(int32_t count, SpinBudget budget);

    // Until this is called no thread spins.
    void setSpinningThreads(int32_t n);
    // How many of the threads block at once without spinning; the others may spin. Every thread blocks until this
    // or setSpinningThreads is called.
    void setBlockingWaiters(int32_t n);
    int32_t blockingWaiters() const { return blocking; }
    void arriveAndWait() { wait(); }

    // Each of the count threads calls it once per cycle.
    void wait() override;

    // Budget of one spinning thread, in spin units.
    int32_t spinBudget() const { return spinBudgetUnits; }
    // max(minimum, min(count x per thread, maximum)), in 32-bit integers.
    static int32_t budgetMicroseconds(int32_t count, SpinBudget budget);

private:
    void pass();
    void setSpinSlots(int32_t n);

    int32_t spinBudgetUnits;
    [[maybe_unused]] SpinBudget budgetParameters;
    std::atomic<int32_t> leaderFlag{0};
    int32_t blocking;
};

} // namespace Morvellan
