// The seven scheduling levels of the thread library and the calls that put the calling thread on one of them.
#pragma once

#include <cstdint>
#include <functional>

namespace Morvellan::Thread {

enum class Priority : int32_t
{
    Background = 0,   // normal policy, priority 1
    Low = 1,          // normal policy, priority 15
    BelowDefault = 2, // normal policy, priority 27
    Default = 3,      // normal policy, priority 31
    High = 4,         // round robin, priority 35
    RealTime = 5,     // round robin, priority 39
    TimeCritical = 6, // round robin, priority 48
    enum_end = 7
};

// Answered by getCurrentThreadPriority when the thread runs on no level's scheduling.
constexpr int32_t kNoMatchingPriority = 8;

struct SchedulingPair
{
    int policy;
    int priority;
};

// The scheduling pair of a level; levels from enum_end on throw std::invalid_argument.
SchedulingPair schedulingPairOf(Priority level);
// The level of a pair, or kNoMatchingPriority.
int32_t priorityOf(const SchedulingPair& pair);

// Puts the calling thread on the level's scheduling. When the system withholds real-time scheduling (no privilege),
// the thread runs on the normal policy and the thread-priority failure is reported instead of thrown.
// Throws std::invalid_argument for levels from enum_end on, std::system_error for other scheduling errors.
void setCurrentThreadPriority(Priority level);
// The calling thread's level read back from the system, or kNoMatchingPriority.
int32_t getCurrentThreadPriority();

} // namespace Morvellan::Thread
