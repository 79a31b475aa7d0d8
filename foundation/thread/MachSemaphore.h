// Counted semaphore handle that the thread library's process threads, run loops and barriers block on.
#pragma once

#include "foundation/base/threads/Semaphore.h"

#include <cstdint>
#include <memory>

namespace Morvellan::Thread {

class MachSemaphore
{
public:
    // Result of wait: 0 when acquired.
    static constexpr int32_t kAcquired = 0;
    static constexpr int32_t kTimedOut = 49;
    static constexpr int32_t kInvalid = 4;

    // Null when the system semaphore cannot be made.
    static std::unique_ptr<MachSemaphore> create(int32_t count);
    ~MachSemaphore();

    MachSemaphore(const MachSemaphore&) = delete;
    MachSemaphore& operator=(const MachSemaphore&) = delete;

    // ms < 0 waits without limit; answers kAcquired, kTimedOut or kInvalid.
    int32_t wait(int32_t milliseconds);
    // Releases one waiter or keeps one count.
    void signal();
    // Releases every current waiter; the kept count does not change.
    void signalAll();
    // Replaces the semaphore by a new one with the given count; false when it cannot be made.
    bool reset(int32_t count);

private:
    MachSemaphore() = default;

    Base::Thread::Semaphore semaphore = nullptr;
};

} // namespace Morvellan::Thread
