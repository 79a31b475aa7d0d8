// Processor counts from the kernel: configured processors, and those this process may run on.
#include "foundation/base/system/ProcessorCount.h"

#include <sched.h>
#include <unistd.h>

namespace Morvellan {

ProcessorCount::ProcessorCount()
{
    int32_t shared = 0;
    long configured = sysconf(_SC_NPROCESSORS_CONF);
    if (configured > 0)
        shared = static_cast<int32_t>(configured);
    processors = shared;

    // The affinity mask reflects what this process may actually use (containers, taskset).
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        shared = CPU_COUNT(&set);
    else if (long online = sysconf(_SC_NPROCESSORS_ONLN); online > 0)
        shared = static_cast<int32_t>(online);
    availableProcessors = shared;
}

} // namespace Morvellan
