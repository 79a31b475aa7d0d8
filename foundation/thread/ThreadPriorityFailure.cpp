// Process-wide thread-priority failure flag.
#include "foundation/thread/ThreadPriorityFailure.h"

#include <atomic>

namespace Morvellan::System {

namespace {

std::atomic<bool> failureFlag{false};

} // namespace

bool reportThreadPriorityFailure()
{
    return failureFlag.exchange(true);
}

void resetThreadPriorityFailure()
{
    failureFlag.exchange(false);
}

bool isThreadPriorityFailureReported()
{
    return failureFlag.load();
}

} // namespace Morvellan::System
