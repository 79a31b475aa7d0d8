// Spin lock for very short critical sections of the audio engine: never sleeps in the kernel, yields to the owner.
#pragma once

#include "foundation/base/threads/ILock.h"

#include <atomic>
#include <cstdint>

namespace Morvellan::Thread {

// Not recursive: a thread never takes it while holding it. unlock does not check the caller.
class FSpinLock : public Base::Thread::ILock
{
public:
    FSpinLock() = default;
    explicit FSpinLock(const char* /*name*/) {}
    ~FSpinLock() override = default;

    FSpinLock(const FSpinLock&) = delete;
    FSpinLock& operator=(const FSpinLock&) = delete;

    void lock() override;
    void unlock() override;
    bool trylock() override;

    // Pauses spent before the first yield to the owner, and between later yields.
    static constexpr int32_t kFirstSpinBudget = 512;
    static constexpr int32_t kLaterSpinBudget = 2048;

private:
    std::atomic<uint32_t> owner{0}; // 0 when free, else the owning thread's id
};

} // namespace Morvellan::Thread
