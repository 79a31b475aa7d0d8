// Thread identity, directed yield and host clock behind the spin lock and the engine's timing helpers.
#pragma once

#include <cstdint>

namespace Morvellan::Thread {

// Non-zero id of the calling thread (its kernel thread id), read from a per-thread cache after the first call.
uint32_t currentThreadPort();

// Gives the processor away so that the thread holding a contended lock can run. Linux has no directed hand-off,
// so this yields to any runnable thread.
void yieldToThread(uint32_t port);

// Host time: the monotonic clock in nanoseconds, so one host tick is one nanosecond.
uint64_t hostClockNanoseconds();

// Host ticks per nanosecond (1 on Linux).
double hostTicksPerNanosecond();

} // namespace Morvellan::Thread
