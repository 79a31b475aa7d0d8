// Scheduling levels: the level table in both directions and the calls on the calling thread.
#include "foundation/thread/Priority.h"

#include "foundation/thread/ThreadPriorityFailure.h"
#include "foundation/thread/linux/CurrentThreadScheduling.h"

#include <cerrno>
#include <sched.h>
#include <stdexcept>
#include <system_error>

namespace Morvellan::Thread {

namespace {

constexpr SchedulingPair kLevels[] = {
    {SCHED_OTHER, 1}, {SCHED_OTHER, 15}, {SCHED_OTHER, 27}, {SCHED_OTHER, 31},
    {SCHED_RR, 35},   {SCHED_RR, 39},    {SCHED_RR, 48},
};
static_assert(sizeof(kLevels) / sizeof(kLevels[0]) == static_cast<size_t>(Priority::enum_end));

constexpr SchedulingPair kNormalScheduling = kLevels[static_cast<int>(Priority::Default)];

} // namespace

SchedulingPair schedulingPairOf(Priority level)
{
    const auto index = static_cast<int32_t>(level);
    if (index < 0 || index >= static_cast<int32_t>(Priority::enum_end))
        throw std::invalid_argument("cannot set priority with index >= Priority::enum_end");
    return kLevels[index];
}

int32_t priorityOf(const SchedulingPair& pair)
{
    for (int32_t index = 0; index < static_cast<int32_t>(Priority::enum_end); ++index)
        if (kLevels[index].policy == pair.policy && kLevels[index].priority == pair.priority)
            return index;
    return kNoMatchingPriority;
}

void setCurrentThreadPriority(Priority level)
{
    const SchedulingPair wanted = schedulingPairOf(level);
    const int result = Platform::setCurrentThreadScheduling(wanted);
    if (result == 0)
        return;
    if (result == EPERM)
    {
        // Without the privilege for real-time scheduling (or for raising a nice value) the thread keeps running on
        // normal scheduling; the failure flag tells the user, the thread itself is not stopped.
        if (wanted.policy != kNormalScheduling.policy)
            Platform::setCurrentThreadScheduling(kNormalScheduling);
        System::reportThreadPriorityFailure();
        return;
    }
    throw std::system_error(result, std::system_category(), "could not set thread priority");
}

int32_t getCurrentThreadPriority()
{
    SchedulingPair pair{};
    const int result = Platform::getCurrentThreadScheduling(pair);
    if (result != 0)
        throw std::system_error(result, std::system_category(), "could not query thread priority");
    return priorityOf(pair);
}

} // namespace Morvellan::Thread
