// Real-time audio threads: scheduling level, the time-constraint request and its check, triggered and loop threads.
#include "foundation/thread/AudioThreadFactory.h"
#include "foundation/thread/ThreadPriorityFailure.h"
#include "foundation/thread/TimeConstraintPolicy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

using namespace Morvellan::Thread;

namespace {

// Records what the set-up asks for and grants it, optionally shifted or refused.
class RecordingKernel final : public ITimeConstraintKernel
{
public:
    int setPolicy(const TimeConstraintPolicy& policy) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        requests.push_back(policy);
        if (refuseWith != 0)
            return refuseWith;
        granted = policy;
        granted.period += periodShift;
        return 0;
    }
    int getPolicy(TimeConstraintPolicy& policy) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        policy = granted;
        return 0;
    }

    std::mutex mutex;
    std::vector<TimeConstraintPolicy> requests;
    TimeConstraintPolicy granted;
    uint32_t periodShift = 0;
    int refuseWith = 0;
};

class AudioThreadFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setTimeConstraintKernel(&kernel);
        Morvellan::System::resetThreadPriorityFailure();
    }
    void TearDown() override { setTimeConstraintKernel(nullptr); }

    AudioThreadFactory::Configuration configuration(AudioPriority priority, int64_t interval)
    {
        AudioThreadFactory::Configuration config;
        config.name = "AudioThread";
        config.priority = priority;
        config.constraintsFactory = [this, interval] {
            ++factoryCalls;
            Constraints constraints;
            constraints.schedulingInterval = interval;
            return constraints;
        };
        config.callback = [this] {
            levelSeen = getCurrentThreadPriority();
            return ++calls >= 3 ? int64_t{1} : int64_t{0};
        };
        config.err.handleException = [this](const std::exception& error) -> int64_t {
            std::lock_guard<std::mutex> guard(kernel.mutex);
            errors.push_back(error.what());
            return 0;
        };
        return config;
    }

    // The level the callback saw; a system without real-time privileges runs it on normal scheduling.
    int32_t expectedLevel(Priority level) const
    {
        return Morvellan::System::isThreadPriorityFailureReported() ? static_cast<int32_t>(Priority::Default)
                                                                    : static_cast<int32_t>(level);
    }

    RecordingKernel kernel;
    std::atomic<int> factoryCalls{0};
    std::atomic<int> calls{0};
    std::atomic<int32_t> levelSeen{-1};
    std::vector<std::string> errors;
};

} // namespace

TEST(AudioPriority, MapsToSchedulingLevels)
{
    EXPECT_EQ(mapAudioPriority(AudioPriority::RealTime), Priority::TimeCritical);
    EXPECT_EQ(mapAudioPriority(AudioPriority::RealTimeHalfLoad), Priority::TimeCritical);
    EXPECT_EQ(mapAudioPriority(AudioPriority::Prefetch), Priority::RealTime);
    EXPECT_EQ(mapAudioPriority(static_cast<AudioPriority>(9)), Priority::Background);
}

TEST_F(AudioThreadFactoryTest, LoopAsksForPeriodAndComputationOfTheInterval)
{
    auto loop = AudioThreadFactory::createLoop(configuration(AudioPriority::RealTimeHalfLoad, 2000000));
    ASSERT_TRUE(loop->trigger());
    ASSERT_TRUE(loop->waitForState(ThreadState::Idle, 10000));
    ASSERT_EQ(kernel.requests.size(), 1u); // once per start, not per cycle
    const TimeConstraintPolicy& request = kernel.requests[0];
    EXPECT_EQ(request.period, 2000000u);
    EXPECT_EQ(request.computation, 1000000u);
    EXPECT_EQ(request.constraint, 2000000u);
    EXPECT_EQ(request.preemptible, 1u);
    EXPECT_EQ(factoryCalls.load(), 1);
    EXPECT_EQ(calls.load(), 3);
    EXPECT_EQ(levelSeen.load(), expectedLevel(Priority::TimeCritical));
}

TEST_F(AudioThreadFactoryTest, LongIntervalsAreClampedToFiftyMilliseconds)
{
    auto thread = AudioThreadFactory::create(configuration(AudioPriority::RealTime, 80000000));
    ASSERT_TRUE(thread->trigger());
    ASSERT_TRUE(thread->trigger()); // every trigger sets the policy up again
    ASSERT_TRUE(thread->waitForState(ThreadState::Idle, -1));
    ASSERT_EQ(kernel.requests.size(), 2u);
    EXPECT_EQ(kernel.requests[1].period, 50000000u);
    EXPECT_EQ(kernel.requests[1].computation, 50000000u);
    EXPECT_EQ(kernel.requests[1].constraint, 50000000u);
    EXPECT_EQ(factoryCalls.load(), 2);
}

TEST_F(AudioThreadFactoryTest, PrefetchThreadsGetTheirLevelOnly)
{
    auto thread = AudioThreadFactory::create(configuration(AudioPriority::Prefetch, 2000000));
    ASSERT_TRUE(thread->trigger());
    ASSERT_TRUE(thread->waitForState(ThreadState::Idle, -1));
    thread.reset();
    EXPECT_EQ(factoryCalls.load(), 1);
    EXPECT_TRUE(kernel.requests.empty());
    EXPECT_EQ(levelSeen.load(), expectedLevel(Priority::RealTime));
}

TEST_F(AudioThreadFactoryTest, GrantedPolicyMustMatchTheRequest)
{
    kernel.periodShift = 150;
    auto thread = AudioThreadFactory::create(configuration(AudioPriority::RealTime, 2000000));
    ASSERT_TRUE(thread->trigger());
    ASSERT_TRUE(thread->waitForState(ThreadState::Idle, -1));
    kernel.periodShift = 99;
    ASSERT_TRUE(thread->trigger());
    ASSERT_TRUE(thread->waitForState(ThreadState::Idle, -1));
    thread.reset();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "error setting scheduling policy");
    EXPECT_EQ(calls.load(), 1); // the failed set-up never reached the callback
}

TEST_F(AudioThreadFactoryTest, WithheldRealTimeBandwidthIsReportedNotThrown)
{
    kernel.refuseWith = EPERM;
    auto loop = AudioThreadFactory::createLoop(configuration(AudioPriority::RealTime, 2000000));
    ASSERT_TRUE(loop->trigger());
    ASSERT_TRUE(loop->waitForState(ThreadState::Idle, 10000));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(calls.load(), 3);
    EXPECT_TRUE(Morvellan::System::isThreadPriorityFailureReported());

    kernel.refuseWith = EINVAL;
    calls = 0;
    auto failing = AudioThreadFactory::createLoop(configuration(AudioPriority::RealTime, 2000000));
    ASSERT_TRUE(failing->trigger());
    ASSERT_TRUE(failing->waitForState(ThreadState::Idle, 10000));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "error setting scheduling policy");
    EXPECT_EQ(calls.load(), 0);
}

TEST(AudioThreadSystemPolicy, SystemGrantsTheDeadlineReservationOrReportsTheFailure)
{
    Morvellan::System::resetThreadPriorityFailure();
    struct Attributes
    {
        uint32_t size, policy;
        uint64_t flags;
        int32_t nice;
        uint32_t priority;
        uint64_t runtime, deadline, period;
    };
    std::atomic<uint32_t> policySeen{0};
    std::atomic<uint64_t> periodSeen{0}, runtimeSeen{0};
    std::vector<std::string> errors;
    AudioThreadFactory::Configuration config;
    config.name = "AudioThreadSystem";
    config.priority = AudioPriority::RealTimeHalfLoad;
    config.constraintsFactory = [] {
        Constraints constraints;
        constraints.schedulingInterval = 2000000;
        return constraints;
    };
    config.callback = [&] {
        Attributes attributes{};
        syscall(SYS_sched_getattr, 0, &attributes, sizeof(attributes), 0);
        policySeen = attributes.policy;
        periodSeen = attributes.period;
        runtimeSeen = attributes.runtime;
        return int64_t{1};
    };
    config.err.handleException = [&](const std::exception& error) -> int64_t {
        errors.push_back(error.what());
        return 0;
    };
    auto loop = AudioThreadFactory::createLoop(config);
    ASSERT_TRUE(loop->trigger());
    ASSERT_TRUE(loop->waitForState(ThreadState::Idle, 10000));
    loop.reset();
    EXPECT_TRUE(errors.empty());
    if (Morvellan::System::isThreadPriorityFailureReported())
    {
        EXPECT_NE(policySeen.load(), 6u); // never pretended
    }
    else
    {
        EXPECT_EQ(policySeen.load(), 6u); // deadline scheduling
        EXPECT_EQ(periodSeen.load(), 2000000u);
        EXPECT_EQ(runtimeSeen.load(), 1000000u);
    }
}
