// Time constraints on Linux: the deadline scheduler takes runtime, deadline and period, the same three values.
#include "foundation/thread/TimeConstraintPolicy.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Morvellan::Thread {

namespace {

#ifndef SCHED_DEADLINE
constexpr int SCHED_DEADLINE = 6;
#endif
constexpr uint64_t kResetOnFork = 0x01;

// Layout of the kernel's sched_attr (first version, 48 bytes); glibc 2.36 has no wrapper.
struct SchedulingAttributes
{
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime;
    uint64_t deadline;
    uint64_t period;
};

class DeadlineKernel final : public ITimeConstraintKernel
{
public:
    int setPolicy(const TimeConstraintPolicy& policy) override
    {
        SchedulingAttributes attributes{};
        attributes.size = sizeof(attributes);
        attributes.policy = SCHED_DEADLINE;
        // Threads the audio thread starts must not inherit its reserved bandwidth.
        attributes.flags = kResetOnFork;
        attributes.runtime = policy.computation;
        attributes.deadline = policy.constraint;
        attributes.period = policy.period;
        // The deadline scheduler never runs a thread past its deadline unpreempted; a request that is not
        // preemptible cannot be honoured.
        if (!policy.preemptible)
            return EINVAL;
        return syscall(SYS_sched_setattr, 0, &attributes, 0) == 0 ? 0 : errno;
    }

    int getPolicy(TimeConstraintPolicy& policy) override
    {
        SchedulingAttributes attributes{};
        if (syscall(SYS_sched_getattr, 0, &attributes, sizeof(attributes), 0) != 0)
            return errno;
        if (attributes.policy != static_cast<uint32_t>(SCHED_DEADLINE))
            return ESRCH;
        policy.period = static_cast<uint32_t>(attributes.period);
        policy.computation = static_cast<uint32_t>(attributes.runtime);
        policy.constraint = static_cast<uint32_t>(attributes.deadline);
        policy.preemptible = 1;
        return 0;
    }
};

DeadlineKernel systemKernel;
std::atomic<ITimeConstraintKernel*> currentKernel{nullptr};

} // namespace

ITimeConstraintKernel& timeConstraintKernel()
{
    ITimeConstraintKernel* kernel = currentKernel.load();
    return kernel ? *kernel : systemKernel;
}

void setTimeConstraintKernel(ITimeConstraintKernel* kernel)
{
    currentKernel.store(kernel);
}

} // namespace Morvellan::Thread
