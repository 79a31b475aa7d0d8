// Barrier of a fixed number of threads in two alternating phases; the last arrival releases the others, and an
// arrival that times out takes itself back.
#pragma once

#include "foundation/thread/IBarrier.h"

#include <cstdint>
#include <memory>

namespace Morvellan::Thread {

class SemaphoreBarrier : public IBarrier
{
public:
    explicit SemaphoreBarrier(int32_t count);
    // Waits up to one second for arrivals still counted in either phase.
    ~SemaphoreBarrier() override;

    SemaphoreBarrier(const SemaphoreBarrier&) = delete;
    SemaphoreBarrier& operator=(const SemaphoreBarrier&) = delete;

    int32_t wait(int32_t timeoutMs) override;
    void trigger() override;

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace Morvellan::Thread
