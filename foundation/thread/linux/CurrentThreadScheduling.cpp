// Linux scheduling of the calling thread over pthread scheduling parameters and per-thread nice values.
#include "foundation/thread/linux/CurrentThreadScheduling.h"

#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Morvellan::Thread::Platform {

namespace {

struct NiceLevel
{
    int priority; // normal-policy priority of a level
    int nice;
};

// The normal levels keep their order through nice values; priority 31 is the system's default thread.
constexpr NiceLevel kNiceLevels[] = {{1, 19}, {15, 10}, {27, 3}, {31, 0}};

bool isNormalPolicy(int policy)
{
    return policy == SCHED_OTHER || policy == SCHED_BATCH || policy == SCHED_IDLE;
}

int setNice(pid_t threadId, int nice)
{
    // The nice value of PRIO_PROCESS with a thread id applies to that thread alone on Linux.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice) == 0 ? 0 : errno;
}

} // namespace

int setCurrentThreadScheduling(const SchedulingPair& pair)
{
    return setThreadScheduling(pthread_self(), gettid(), pair);
}

int getCurrentThreadScheduling(SchedulingPair& pair)
{
    return getThreadScheduling(pthread_self(), gettid(), pair);
}

pid_t currentKernelThreadId()
{
    return gettid();
}

int setThreadScheduling(pthread_t handle, pid_t threadId, const SchedulingPair& pair)
{
    sched_param parameters{};
    if (!isNormalPolicy(pair.policy))
    {
        parameters.sched_priority = pair.priority;
        return pthread_setschedparam(handle, pair.policy, &parameters);
    }
    int nice = -1;
    for (const NiceLevel& level : kNiceLevels)
        if (level.priority == pair.priority)
            nice = level.nice;
    if (nice < 0)
        return EINVAL;
    const int result = pthread_setschedparam(handle, pair.policy, &parameters);
    if (result != 0)
        return result;
    return setNice(threadId, nice);
}

int getThreadScheduling(pthread_t handle, pid_t threadId, SchedulingPair& pair)
{
    sched_param parameters{};
    int policy = 0;
    const int result = pthread_getschedparam(handle, &policy, &parameters);
    if (result != 0)
        return result;
    pair.policy = policy;
    pair.priority = parameters.sched_priority;
    if (isNormalPolicy(policy))
    {
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
        if (nice == -1 && errno != 0)
            return errno;
        pair.priority = -1;
        for (const NiceLevel& level : kNiceLevels)
            if (level.nice == nice)
                pair.priority = level.priority;
    }
    return 0;
}

} // namespace Morvellan::Thread::Platform
