// Scheduling of priority levels and system thread names on Linux.
#pragma once

#include <cstdint>
#include <pthread.h>

namespace Morvellan::Base::Thread {

struct SchedulingChoice
{
    int policy;
    int priority;
};

// Levels 3 to 5 are round-robin real-time at 35, 39 and 48; every other level is the normal policy, which only
// accepts priority 0 on Linux.
SchedulingChoice schedulingForLevel(int32_t level);

// Applies the level's scheduling, falling back to the normal policy when real-time scheduling is refused.
// True when the thread afterwards runs with the level's scheduling (read back from the system).
bool applyScheduling(pthread_t thread, int32_t level);

// Names the calling thread; the kernel keeps 15 bytes, cut on a UTF-8 character boundary.
void setCurrentThreadName(const char* name);

} // namespace Morvellan::Base::Thread
