// Audio-thread set-up: one time-constraint request per thread start, checked against what the system granted.
#include "foundation/thread/AudioThreadPlatformPolicy.h"

#include "foundation/thread/ThreadPriorityFailure.h"
#include "foundation/thread/TimeConstraintPolicy.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace Morvellan::Thread {

namespace {

// Host time is the monotonic clock in nanoseconds: one tick per nanosecond.
uint64_t nanosecondsToHostTicks(int64_t nanoseconds)
{
    return nanoseconds > 0 ? static_cast<uint64_t>(nanoseconds) : 0;
}

bool isClose(uint32_t granted, uint32_t requested)
{
    return std::llabs(static_cast<int64_t>(granted) - static_cast<int64_t>(requested))
           < AudioThreadPlatformPolicy::kPolicyTolerance;
}

void setTimeConstraint(AudioPriority priority, const Constraints& constraints)
{
    const int64_t interval = std::min(constraints.schedulingInterval, AudioThreadPlatformPolicy::kMaximumIntervalNanoseconds);
    const uint64_t periodTicks = nanosecondsToHostTicks(interval);
    const float load = priority == AudioPriority::RealTimeHalfLoad ? 0.5f : 1.0f;

    TimeConstraintPolicy requested;
    requested.period = static_cast<uint32_t>(periodTicks);
    requested.computation = static_cast<uint32_t>(static_cast<float>(periodTicks) * load);
    requested.constraint = static_cast<uint32_t>(periodTicks);
    requested.preemptible = 1;

    ITimeConstraintKernel& kernel = timeConstraintKernel();
    const int result = kernel.setPolicy(requested);
    if (result == EPERM || result == EBUSY)
    {
        // The system withholds real-time bandwidth (no privilege, or the reservable share is used up): the thread
        // keeps its scheduling level and the user learns of it through the thread-priority failure.
        System::reportThreadPriorityFailure();
        return;
    }
    TimeConstraintPolicy granted;
    if (result != 0 || kernel.getPolicy(granted) != 0 || !isClose(granted.period, requested.period)
        || !isClose(granted.computation, requested.computation) || !isClose(granted.constraint, requested.constraint)
        || (granted.preemptible != 0) != (requested.preemptible != 0))
        throw std::runtime_error("error setting scheduling policy");
}

} // namespace

Priority mapAudioPriority(AudioPriority priority)
{
    switch (priority)
    {
    case AudioPriority::RealTime:
    case AudioPriority::RealTimeHalfLoad: return Priority::TimeCritical;
    case AudioPriority::Prefetch: return Priority::RealTime;
    }
    return Priority::Background;
}

IThread::PlatformInitializer AudioThreadPlatformPolicy::createAudioProcessSetup(AudioPriority priority,
                                                                                ConstraintsFactory factory)
{
    IThread::PlatformInitializer setup;
    setup.context = Context{};
    setup.preRun = [priority, factory = std::move(factory)](std::any& value) -> int64_t {
        Context& context = std::any_cast<Context&>(value);
        context.constraints = factory();
        if (priority == AudioPriority::Prefetch)
            return 0;
        setTimeConstraint(priority, context.constraints);
        if (System::isSystemFeatureAvailable(System::kAudioWorkgroups)
            && !System::joinWorkgroup(context.constraints.workgroup, context.joinToken))
            throw std::runtime_error("error joining workgroup");
        return 0;
    };
    setup.postRun = [priority](std::any& value) {
        if (priority == AudioPriority::Prefetch || !System::isSystemFeatureAvailable(System::kAudioWorkgroups))
            return;
        Context& context = std::any_cast<Context&>(value);
        if (!System::isSystemFeatureAvailable(System::kWorkgroupApi))
            throw std::runtime_error("error leaving workgroup");
        System::leaveWorkgroup(context.constraints.workgroup, context.joinToken);
    };
    return setup;
}

} // namespace Morvellan::Thread
