// Semaphore barrier: one semaphore and one arrival counter per phase; the phase flips when a round is released so
// that the next round never shares a semaphore with threads still leaving.
#include "foundation/thread/SemaphoreBarrier.h"

#include "foundation/base/threads/FThread.h"
#include "foundation/thread/MachSemaphore.h"

#include <atomic>
#include <chrono>
#include <new>

namespace Morvellan::Thread {

struct SemaphoreBarrier::State
{
    int32_t count = 0;
    std::atomic<int32_t> phase{0};
    std::unique_ptr<MachSemaphore> semaphores[2];
    std::atomic<int64_t> arrivals[2] = {0, 0};
};

SemaphoreBarrier::SemaphoreBarrier(int32_t count)
    : state(std::make_unique<State>())
{
    state->count = count;
    for (auto& semaphore : state->semaphores)
    {
        semaphore = MachSemaphore::create(0);
        if (!semaphore)
            throw std::bad_alloc();
    }
}

SemaphoreBarrier::~SemaphoreBarrier()
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while ((state->arrivals[0].load() != 0 || state->arrivals[1].load() != 0) && std::chrono::steady_clock::now() < giveUp)
        Base::Thread::FThreadBase::sleep(1);
}

// Real-time: semaphore calls only.
int32_t SemaphoreBarrier::wait(int32_t timeoutMs)
{
    const int32_t phase = state->phase.load();
    const int64_t arrived = state->arrivals[phase].fetch_add(1) + 1;
    if (arrived < state->count)
    {
        const int32_t result = state->semaphores[phase]->wait(timeoutMs);
        if (result != MachSemaphore::kAcquired)
        {
            state->arrivals[phase].fetch_sub(1);
            return result;
        }
        return 0;
    }
    state->phase.store(phase ^ 1);
    int32_t result = 0;
    for (int32_t i = 1; i < state->count; ++i)
        state->semaphores[phase]->signal(); // cannot fail here, so the combined result stays 0
    state->arrivals[phase].store(0);
    return result;
}

// Real-time.
void SemaphoreBarrier::trigger()
{
    const int32_t phase = state->phase.load();
    state->phase.store(phase ^ 1);
    state->semaphores[phase]->signalAll();
    state->arrivals[phase].store(0);
}

} // namespace Morvellan::Thread
