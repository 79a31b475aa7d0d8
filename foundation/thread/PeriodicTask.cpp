// Periodic tasks: one run of the task's thread is one period of work, checked for a stop after every sleep.
#include "foundation/thread/PeriodicTask.h"

#include "foundation/thread/ThreadingPrimitives.h"

#include <chrono>

namespace Morvellan::Thread {

PeriodicTask::~PeriodicTask()
{
    // A run without limits would otherwise keep the destruction waiting for good; it ends after its current sleep.
    stopRequested.store(true);
    thread.reset();
}

bool PeriodicTask::start(const Config& newConfig)
{
    if (thread && !thread->waitForState(ThreadState::Idle, 0))
        return false;
    IThread::Config threadConfig;
    threadConfig.name = newConfig.name;
    threadConfig.callback = [this]() -> int64_t { return body(); };
    thread = createThread(newConfig.level, std::move(threadConfig));
    config = newConfig;
    calls.store(0);
    return true;
}

bool PeriodicTask::run()
{
    if (!thread || !thread->waitForState(ThreadState::Idle, 0))
        return false;
    stopRequested.store(false);
    return thread->trigger();
}

bool PeriodicTask::stop()
{
    if (!thread || thread->waitForState(ThreadState::Idle, 0) || stopRequested.load())
        return false;
    stopRequested.store(true);
    return true;
}

void PeriodicTask::waitUntilRunning()
{
    if (thread)
        thread->waitForState(ThreadState::Running, -1);
}

bool PeriodicTask::waitUntilIdle()
{
    return thread && thread->waitForState(ThreadState::Idle, -1);
}

void PeriodicTask::sleepPeriod() const
{
    if (config.period > 0)
        Threading::sleep(config.period);
}

int64_t PeriodicTask::body()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(config.duration);
    if (config.startDelay != 0)
    {
        const Clock::time_point delayEnd = Clock::now() + std::chrono::milliseconds(config.startDelay);
        while (Clock::now() < delayEnd)
        {
            sleepPeriod();
            if (stopRequested.load())
                return 0;
        }
    }
    if (stopRequested.load())
        return 0;
    for (;;)
    {
        if (config.maximumCalls != -1 && calls.load() >= config.maximumCalls)
            break;
        if (config.duration != kUnlimited && Clock::now() >= deadline)
            break;
        config.task();
        ++calls;
        sleepPeriod();
        if (stopRequested.load())
            break;
    }
    return 0;
}

} // namespace Morvellan::Thread
