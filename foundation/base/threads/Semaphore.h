// Counted kernel-style semaphores with signal-all, the primitive of the engine's barriers and worker wake-ups.
#pragma once

#include <cstdint>

namespace Morvellan::Base::Thread {

struct SemaphoreState;
// Null when creation failed.
using Semaphore = SemaphoreState*;

// Stores null in out when the semaphore cannot be made; answers 0 on success. The label is not used.
int32_t createSemaphore(Semaphore& out, uint32_t initialCount, const char* label = nullptr);
void destroySemaphore(Semaphore semaphore);
bool isValid(Semaphore semaphore);

// Waits until signalled.
void waitSemaphore(Semaphore semaphore);
void waitSemaphoreForever(Semaphore semaphore);
// ms < 0 waits without limit, 0 polls; false without a semaphore or when the time ran out.
bool waitSemaphore(Semaphore semaphore, int32_t milliseconds);
// Signals signalOn and waits on waitOn as one step: the caller is already a waiter of waitOn when signalOn is signalled.
void waitAndSignal(Semaphore waitOn, Semaphore signalOn);
void waitSignalSemaphore(Semaphore waitOn, Semaphore signalOn);
// n > 0 signals n times; n <= 0 wakes every current waiter.
void signalSemaphore(Semaphore semaphore, int32_t n = 1);
// Wakes every current waiter; a count kept from earlier signals is not raised.
void signalAllSemaphore(Semaphore semaphore);

} // namespace Morvellan::Base::Thread
