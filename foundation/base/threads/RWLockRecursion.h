// Per-thread record of the native reader/writer locks a thread holds, which makes those locks recursive.
#pragma once

#include "foundation/base/objects/FUnknown.h"

#include <atomic>
#include <cstdint>

namespace Morvellan::Base::Thread {

class RWLockRecursion : public FUnknown
{
public:
    static constexpr int32_t kMaxEntries = 16;
    enum Mode : int32_t { kRead = 1, kWrite = 2 };

    RWLockRecursion();
    virtual ~RWLockRecursion();

    // Answers only the FUnknown id.
    tresult queryInterface(const TUID id, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;

    // The calling thread's record, made on first use when create is set. On failure reports -2 and stores it in error.
    static RWLockRecursion* forCurrentThread(bool create, int32_t& error);

    // Bookkeeping before taking the system lock: 1 = first hold (take the system lock), 2 or more = recursive hold,
    // negative = error code (already reported).
    int32_t acquire(const void* lock, int32_t mode);
    // Bookkeeping before releasing: 0 = last hold gone (release the system lock), positive = still held,
    // negative = error code (already reported).
    int32_t leave(const void* lock, int32_t mode, bool outOfOrderAllowed = false);
    // Mode of this thread's hold of the lock, 0 when not held.
    int32_t holdMode(const void* lock) const;

private:
    struct Entry
    {
        uint64_t lock = 0;
        int32_t count = 0;
        int32_t mode = 0;
    };

    int32_t find(const void* lock) const;

    std::atomic<int32_t> refCount{1};
    Entry entries[kMaxEntries];
    int32_t top = -1;     // index of the top entry, -1 when the stack is empty
    mutable int32_t cached = 0;
};

} // namespace Morvellan::Base::Thread
