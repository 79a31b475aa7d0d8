// Linux thread scheduling: the normal policy only takes priority 0, real-time levels may be refused without privileges.
#include "foundation/base/threads/linux/ThreadScheduling.h"

#include <cstring>
#include <sched.h>

namespace Morvellan::Base::Thread {

namespace {

bool readScheduling(pthread_t thread, SchedulingChoice& out)
{
    sched_param parameters{};
    int policy = 0;
    if (pthread_getschedparam(thread, &policy, &parameters) != 0)
        return false;
    out = SchedulingChoice{policy, parameters.sched_priority};
    return true;
}

bool setScheduling(pthread_t thread, const SchedulingChoice& wanted)
{
    SchedulingChoice current{};
    if (readScheduling(thread, current) && current.policy == wanted.policy && current.priority == wanted.priority)
        return true;
    sched_param parameters{};
    parameters.sched_priority = wanted.priority;
    return pthread_setschedparam(thread, wanted.policy, &parameters) == 0;
}

} // namespace

SchedulingChoice schedulingForLevel(int32_t level)
{
    switch (level)
    {
    case 3: return {SCHED_RR, 35};
    case 4: return {SCHED_RR, 39};
    case 5: return {SCHED_RR, 48};
    default: return {SCHED_OTHER, 0};
    }
}

bool applyScheduling(pthread_t thread, int32_t level)
{
    const SchedulingChoice wanted = schedulingForLevel(level);
    if (!setScheduling(thread, wanted) && wanted.policy != SCHED_OTHER)
        setScheduling(thread, SchedulingChoice{SCHED_OTHER, 0});
    SchedulingChoice actual{};
    return readScheduling(thread, actual) && actual.policy == wanted.policy && actual.priority == wanted.priority;
}

void setCurrentThreadName(const char* name)
{
    char shortName[16];
    size_t length = std::strlen(name);
    if (length > 15)
    {
        length = 15;
        // Do not leave half of a UTF-8 character at the end.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(shortName, name, length);
    shortName[length] = 0;
    pthread_setname_np(pthread_self(), shortName);
}

} // namespace Morvellan::Base::Thread
