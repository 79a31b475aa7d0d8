// Linux side of the spin lock and timing helpers: kernel thread ids, sched_yield and CLOCK_MONOTONIC.
#include "foundation/thread/linux/SpinPlatform.h"

#include <ctime>
#include <sched.h>
#include <unistd.h>

namespace Morvellan::Thread {

namespace {
thread_local uint32_t cachedPort = 0;
}

// Real-time: one system call on the first use per thread, a thread-local read afterwards.
uint32_t currentThreadPort()
{
    if (cachedPort == 0)
        cachedPort = static_cast<uint32_t>(gettid());
    return cachedPort;
}

void yieldToThread(uint32_t /*port*/)
{
    sched_yield();
}

// Real-time: vDSO clock read.
uint64_t hostClockNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

double hostTicksPerNanosecond()
{
    return 1.0;
}

} // namespace Morvellan::Thread
