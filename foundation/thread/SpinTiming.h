// The calibrated spin unit in which the engine's spinning barriers measure their budgets.
#pragma once

#include <cstdint>

namespace Morvellan::Thread {

// One pause instruction: tells the processor that this is a spin-wait loop.
inline void cpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield" ::: "memory");
#else
    asm volatile("" ::: "memory");
#endif
}

// One spin unit: ten pauses in one call.
void spinUnit();
// Executes n spin units.
void spinUnits(int64_t n);
// Executes trunc(us x units per second / 1,000,000) spin units.
void spinFor(double microseconds);

// Spin units per second, measured once per process on first use (about one second of spinning).
double spinUnitsPerSecond();
// Round-half-away-from-zero of us x units per second / 1,000,000.
int32_t microsecondsToSpinUnits(double microseconds);

using NanosecondClock = int64_t (*)();
using SpinRoutine = void (*)(int64_t units);

// The calibration itself: times batches of 10,000 units on the given clock. A clock too coarse to see one batch
// is read over several batches; a clock that never moves gives 0 (no spinning budget at all).
double measureSpinUnitsPerSecond(NanosecondClock now, SpinRoutine spin);

} // namespace Morvellan::Thread
