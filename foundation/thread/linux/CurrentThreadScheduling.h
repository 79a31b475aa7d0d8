// Linux scheduling of the calling thread: the normal policy takes only priority 0, so normal priorities become nice values.
#pragma once

#include "foundation/thread/Priority.h"

#include <pthread.h>
#include <sys/types.h>

namespace Morvellan::Thread::Platform {

// Applies a pair to the calling thread; 0 or the system error (EPERM when real-time scheduling is withheld).
int setCurrentThreadScheduling(const SchedulingPair& pair);
// Reads the calling thread's pair back; 0 or the system error. A normal-policy thread whose nice value belongs to
// no level reads back with priority -1.
int getCurrentThreadScheduling(SchedulingPair& pair);

// The same for another thread of the process, given by its handle and its kernel thread id.
int setThreadScheduling(pthread_t handle, pid_t threadId, const SchedulingPair& pair);
int getThreadScheduling(pthread_t handle, pid_t threadId, SchedulingPair& pair);

// Kernel id of the calling thread.
pid_t currentKernelThreadId();

} // namespace Morvellan::Thread::Platform
