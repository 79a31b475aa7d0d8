// Time-constraint scheduling of the calling thread: the period, computation and constraint an audio thread asks for.
#pragma once

#include <cstdint>

namespace Morvellan::Thread {

// Host ticks; on this platform one tick is one nanosecond of the monotonic clock.
struct TimeConstraintPolicy
{
    uint32_t period = 0;
    uint32_t computation = 0;
    uint32_t constraint = 0;
    uint32_t preemptible = 0; // boolean
};

// The system side of the policy calls, replaceable so that the set-up can be checked against a kernel that
// refuses or alters a request.
class ITimeConstraintKernel
{
public:
    virtual ~ITimeConstraintKernel() = default;
    // 0 or a system error (EPERM, EBUSY: the system withholds real-time bandwidth).
    virtual int setPolicy(const TimeConstraintPolicy& policy) = 0;
    // 0 or a system error; the policy of the calling thread.
    virtual int getPolicy(TimeConstraintPolicy& policy) = 0;
};

// The kernel in use; the system's own unless replaced.
ITimeConstraintKernel& timeConstraintKernel();
// Null restores the system's kernel.
void setTimeConstraintKernel(ITimeConstraintKernel* kernel);

} // namespace Morvellan::Thread
