// Periodic tasks: call limits, duration, start delay and stopping.
#include "foundation/thread/PeriodicTask.h"
#include "foundation/thread/ThreadingPrimitives.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

using namespace Morvellan::Thread;
using Morvellan::Threading::nowNanoseconds;

namespace {

struct CallLog
{
    void record()
    {
        std::lock_guard<std::mutex> guard(mutex);
        times.push_back(nowNanoseconds());
    }
    std::vector<int64_t> snapshot()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return times;
    }

    std::mutex mutex;
    std::vector<int64_t> times;
};

PeriodicTask::Config configFor(CallLog& log, int32_t period)
{
    PeriodicTask::Config config;
    config.name = "PeriodicTest";
    config.period = period;
    config.task = [&log] { log.record(); };
    return config;
}

constexpr int64_t kMs = 1000000;

} // namespace

TEST(PeriodicTask, MaximumLimitsTheCallsOfARun)
{
    CallLog log;
    PeriodicTask task;
    EXPECT_FALSE(task.run());
    EXPECT_FALSE(task.stop());
    EXPECT_FALSE(task.waitUntilIdle());

    PeriodicTask::Config config = configFor(log, 100);
    config.maximumCalls = 3;
    ASSERT_TRUE(task.start(config));
    const int64_t begin = nowNanoseconds();
    ASSERT_TRUE(task.run());
    task.waitUntilRunning();
    EXPECT_FALSE(task.start(configFor(log, 1))); // a run is in progress
    ASSERT_TRUE(task.waitUntilIdle());
    const std::vector<int64_t> times = log.snapshot();
    ASSERT_EQ(times.size(), 3u);
    EXPECT_LT(times[0] - begin, 100 * kMs); // the first call comes before the first sleep
    EXPECT_GE(times[1] - times[0], 100 * kMs);
    EXPECT_GE(times[2] - times[1], 100 * kMs);
    EXPECT_EQ(task.getCallCount(), 3);

    // The count is reset only by start: another run makes no call.
    ASSERT_TRUE(task.run());
    ASSERT_TRUE(task.waitUntilIdle());
    EXPECT_EQ(log.snapshot().size(), 3u);
}

TEST(PeriodicTask, ZeroDurationMakesNoCall)
{
    CallLog log;
    PeriodicTask task;
    PeriodicTask::Config config = configFor(log, 1);
    config.duration = 0;
    ASSERT_TRUE(task.start(config));
    ASSERT_TRUE(task.run());
    ASSERT_TRUE(task.waitUntilIdle());
    EXPECT_TRUE(log.snapshot().empty());
}

TEST(PeriodicTask, DurationEndsTheRun)
{
    CallLog log;
    PeriodicTask task;
    PeriodicTask::Config config = configFor(log, 10);
    config.duration = 55;
    ASSERT_TRUE(task.start(config));
    const int64_t begin = nowNanoseconds();
    ASSERT_TRUE(task.run());
    ASSERT_TRUE(task.waitUntilIdle());
    const int64_t end = nowNanoseconds();
    // Punctual sleeps give calls at 0, 10, ... 50 ms; a loaded machine sleeps longer and makes fewer, but the calls
    // always fall inside the duration, a period apart, and the run only ends once the duration has passed.
    const std::vector<int64_t> times = log.snapshot();
    ASSERT_GE(times.size(), 1u);
    EXPECT_LE(times.size(), 6u);
    EXPECT_LT(times.back() - times.front(), 55 * kMs);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], 10 * kMs);
    EXPECT_GE(end - begin, 55 * kMs);
}

TEST(PeriodicTask, StartDelayIsSleptInPeriods)
{
    struct Case
    {
        uint32_t startDelay;
        int64_t earliestMs;
    };
    // 250 ms in 100 ms steps is three sleeps, about 300 ms; a late sleep on a loaded machine may pass the delay after
    // two, but never before the delay itself. A delay shorter than the period still costs a whole period.
    const Case cases[] = {{250, 250}, {30, 100}};
    for (const Case& c : cases)
    {
        CallLog log;
        PeriodicTask task;
        PeriodicTask::Config config = configFor(log, 100);
        config.startDelay = c.startDelay;
        config.maximumCalls = 1;
        ASSERT_TRUE(task.start(config));
        const int64_t begin = nowNanoseconds();
        ASSERT_TRUE(task.run());
        ASSERT_TRUE(task.waitUntilIdle());
        const std::vector<int64_t> times = log.snapshot();
        ASSERT_EQ(times.size(), 1u) << "delay " << c.startDelay;
        EXPECT_GE(times[0] - begin, c.earliestMs * kMs) << "delay " << c.startDelay;
        EXPECT_LT(times[0] - begin, 2000 * kMs) << "delay " << c.startDelay;
    }
}

TEST(PeriodicTask, StopDuringTheStartDelayEndsWithoutACall)
{
    CallLog log;
    PeriodicTask task;
    PeriodicTask::Config config = configFor(log, 20);
    config.startDelay = 10000;
    ASSERT_TRUE(task.start(config));
    ASSERT_TRUE(task.run());
    task.waitUntilRunning();
    EXPECT_TRUE(task.stop());
    EXPECT_FALSE(task.stop()); // already pending
    ASSERT_TRUE(task.waitUntilIdle());
    EXPECT_TRUE(log.snapshot().empty());
    EXPECT_FALSE(task.stop()); // idle
}

TEST(PeriodicTask, DestructionEndsAnUnlimitedRun)
{
    CallLog log;
    PeriodicTask task;
    ASSERT_TRUE(task.start(configFor(log, 5)));
    ASSERT_TRUE(task.run());
    task.waitUntilRunning();
    // Returning from the end of the test (destroying the task) is the check: the run has no limit.
}
