// Process-wide error callback of the lock layer; by default a lock error ends the process with a panic report.
#pragma once

#include <cstdint>

namespace Morvellan::Base::Thread {

// Lock error codes; positive codes are errno values of failed reader/writer lock calls.
enum LockError : int32_t
{
    kLockErrorNotHeld = -1,        // release without hold, wrong mode, out of order, thread ended holding locks
    kLockErrorNoRecord = -2,       // no thread-local key or per-thread record
    kLockErrorUpgrade = -3,        // write lock asked by a thread holding the same lock for reading
    kLockErrorTooManyLocks = -4,   // more than 16 native reader/writer locks held by one thread
};

using ErrorCallback = int32_t (*)(int32_t code);

// Null restores the panic reporter.
void setErrorCallback(ErrorCallback callback);
// Passes the code to the callback and answers its result.
int32_t reportError(int32_t code);

} // namespace Morvellan::Base::Thread
