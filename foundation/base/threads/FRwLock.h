// Recursive reader/writer lock in two forms: the system rwlock with per-thread hold records, or a condition-based lock.
#pragma once

#include <cstdint>

namespace Morvellan::Base::Thread {

class FRwLock
{
public:
    // native true: the system rwlock (recursive per thread, no read-to-write upgrade);
    // false: the condition form (the writer may re-enter for reading and writing). The name is not kept.
    FRwLock(const char* name, bool native);
    ~FRwLock();

    FRwLock(const FRwLock&) = delete;
    FRwLock& operator=(const FRwLock&) = delete;

    bool isValid() const;

    // 0 when the system lock was taken or released, the hold count while a recursive hold continues,
    // otherwise the error code (or the error callback's result).
    int32_t readLock();
    int32_t readUnlock();
    int32_t writeLock();
    int32_t writeUnlock();

    // The condition form answers false.
    bool tryReadLock();
    bool tryWriteLock();

private:
    struct Native;
    struct Conditional;

    int32_t nativeLock(int32_t mode);
    int32_t nativeUnlock(int32_t mode);
    bool nativeTryLock(int32_t mode);

    Native* native = nullptr;
    Conditional* conditional = nullptr;
};

// Spelling used by some callers.
using FRWLock = FRwLock;

} // namespace Morvellan::Base::Thread
