// Process threads: creation, triggering, state waiting, the exception decision and the scheduling levels.
#include "foundation/thread/ProcessThread.h"
#include "foundation/thread/ThreadPriorityFailure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Morvellan::Thread;

namespace {

IThread::Config configWith(std::function<int64_t()> callback)
{
    IThread::Config config;
    config.name = "TestThread";
    config.callback = std::move(callback);
    return config;
}

std::string messageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "(no exception)";
}

} // namespace

TEST(ProcessThread, ConfigurationErrorsAreReportedInOrder)
{
    IThread::Config empty;
    empty.err.handleException = nullptr;
    empty.initializer.preRun = nullptr;
    empty.initializer.postRun = nullptr;
    EXPECT_EQ(messageOf([&] { ProcessThread::create(empty); }), "name is empty");

    struct Case
    {
        std::function<void(IThread::Config&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {[](IThread::Config& c) { c.callback = nullptr; }, "callback is empty"},
        {[](IThread::Config& c) { c.err.handleException = nullptr; }, "err.handleException is empty"},
        {[](IThread::Config& c) { c.initializer.preRun = nullptr; }, "initializer.preRun is empty"},
        {[](IThread::Config& c) { c.initializer.postRun = nullptr; }, "initializer.postRun is empty"},
    };
    for (const Case& testCase : cases)
    {
        IThread::Config config = configWith([] { return int64_t{0}; });
        testCase.spoil(config);
        EXPECT_THROW(ProcessThread::create(config), std::invalid_argument);
        EXPECT_EQ(messageOf([&] { ProcessThread::create(config); }), testCase.message);
    }
}

TEST(ProcessThread, CreationReturnsAfterPreRunOnTheNewThreadWithItsContext)
{
    std::atomic<bool> preRunDone{false};
    pthread_t preRunThread{};
    IThread::Config config = configWith([] { return int64_t{0}; });
    config.initializer.context = 42;
    config.initializer.preRun = [&](std::any& context) -> int64_t {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        preRunThread = pthread_self();
        preRunDone = std::any_cast<int>(context) == 42;
        return 0;
    };
    auto thread = ProcessThread::create(config);
    EXPECT_TRUE(preRunDone.load());
    EXPECT_FALSE(pthread_equal(preRunThread, pthread_self()));
    EXPECT_TRUE(thread->waitForState(ThreadState::Idle, 0));
}

TEST(ProcessThread, FailingPreRunFailsCreationWithoutPostRun)
{
    std::atomic<int> postRuns{0};
    IThread::Config config = configWith([] { return int64_t{0}; });
    config.initializer.postRun = [&](std::any&) { ++postRuns; };
    config.initializer.preRun = [](std::any&) -> int64_t { return 3; };
    EXPECT_THROW(ProcessThread::create(config), std::runtime_error);
    EXPECT_EQ(messageOf([&] { ProcessThread::create(config); }), "preRun () exited with status 3");

    config.initializer.preRun = [](std::any&) -> int64_t { throw std::logic_error("broken"); };
    try
    {
        ProcessThread::create(config);
        FAIL() << "creation succeeded";
    }
    catch (const std::runtime_error&)
    {
        FAIL() << "a throwing preRun must surface as a plain std::exception";
    }
    catch (const std::exception& error)
    {
        EXPECT_STREQ(error.what(), std::exception().what());
    }
    EXPECT_EQ(postRuns.load(), 0);
}

TEST(ProcessThread, NamesItselfAndRunsPostRunAtDestruction)
{
    char seenName[32] = {};
    std::atomic<int> postRuns{0};
    IThread::Config config = configWith([&] {
        pthread_getname_np(pthread_self(), seenName, sizeof(seenName));
        return int64_t{0};
    });
    config.name = "ProcessThreadWithALongName";
    config.initializer.postRun = [&](std::any&) { ++postRuns; };
    {
        auto thread = ProcessThread::create(config);
        ASSERT_TRUE(thread->trigger());
        ASSERT_TRUE(thread->waitForState(ThreadState::Idle, -1));
        ASSERT_TRUE(thread->trigger()); // waits for the first run to be over
    }
    EXPECT_STREQ(seenName, "ProcessThreadWi");
    EXPECT_EQ(postRuns.load(), 1);
}

TEST(ProcessThread, SecondTriggerWaitsForTheFirstRunToReachIdle)
{
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    auto thread = ProcessThread::create(configWith([&] {
        while (!release.load())
            std::this_thread::yield();
        ++runs;
        return int64_t{0};
    }));

    std::mutex order;
    std::vector<ThreadState> entered;
    for (ThreadState state : {ThreadState::Triggered, ThreadState::Running, ThreadState::Finished, ThreadState::Idle})
        thread->addStateListener(state, [&, state](int64_t) {
            std::lock_guard<std::mutex> guard(order);
            entered.push_back(state);
        });

    ASSERT_TRUE(thread->trigger());
    EXPECT_TRUE(thread->waitForState(ThreadState::Running, -1));
    EXPECT_FALSE(thread->waitForState(ThreadState::Idle, 0));

    std::atomic<bool> secondReturned{false};
    std::thread second([&] {
        EXPECT_TRUE(thread->trigger());
        secondReturned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(secondReturned.load());
    release = true;
    second.join();
    EXPECT_TRUE(secondReturned.load());
    ASSERT_TRUE(thread->waitForState(ThreadState::Idle, 10000));
    thread.reset();
    EXPECT_EQ(runs.load(), 2);
    const std::vector<ThreadState> cycle = {ThreadState::Triggered, ThreadState::Running, ThreadState::Finished,
                                            ThreadState::Idle};
    std::vector<ThreadState> twice = cycle;
    twice.insert(twice.end(), cycle.begin(), cycle.end());
    EXPECT_EQ(entered, twice);
}

TEST(ProcessThread, ExceptionDecisionGovernsTheThread)
{
    std::atomic<int> calls{0};
    std::atomic<int64_t> decision{0};
    std::atomic<int> postRuns{0};
    IThread::Config config = configWith([&]() -> int64_t {
        ++calls;
        throw std::runtime_error("callback failed");
    });
    config.err.handleException = [&](const std::exception& error) -> int64_t {
        EXPECT_STREQ(error.what(), "callback failed");
        return decision.load();
    };
    config.initializer.postRun = [&](std::any&) { ++postRuns; };
    auto thread = ProcessThread::create(config);

    int64_t finishedWith = -100;
    thread->addStateListener(ThreadState::Finished, [&](int64_t last) { finishedWith = last; });
    ASSERT_TRUE(thread->trigger());
    ASSERT_TRUE(thread->trigger()); // handled (0): still usable
    ASSERT_TRUE(thread->waitForState(ThreadState::Idle, -1));
    decision = 5;
    ASSERT_TRUE(thread->trigger());
    EXPECT_FALSE(thread->trigger()); // waits for the lock, which the ended run gives back with ready cleared
    EXPECT_EQ(finishedWith, 5);
    EXPECT_EQ(calls.load(), 3);
    thread.reset(); // joins the ended thread, which ran postRun once on its way out
    EXPECT_EQ(postRuns.load(), 1);
}

TEST(ProcessThreadDeathTest, DefaultExceptionHandlerEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto thread = ProcessThread::create(configWith([]() -> int64_t { throw std::runtime_error("boom"); }));
            thread->trigger();
            thread->waitForState(ThreadState::Running, -1);
            std::this_thread::sleep_for(std::chrono::seconds(5));
        },
        "");
}

TEST(ProcessThread, UnknownStateIsAnError)
{
    auto thread = ProcessThread::create(configWith([] { return int64_t{0}; }));
    EXPECT_THROW(thread->waitForState(static_cast<ThreadState>(9), 0), std::out_of_range);
}

TEST(ThreadPriority, LevelsMapToTheirSchedulingPairsBothWays)
{
    const SchedulingPair pairs[] = {{SCHED_OTHER, 1}, {SCHED_OTHER, 15}, {SCHED_OTHER, 27}, {SCHED_OTHER, 31},
                                    {SCHED_RR, 35},   {SCHED_RR, 39},    {SCHED_RR, 48}};
    for (int32_t level = 0; level < 7; ++level)
    {
        const SchedulingPair pair = schedulingPairOf(static_cast<Priority>(level));
        EXPECT_EQ(pair.policy, pairs[level].policy);
        EXPECT_EQ(pair.priority, pairs[level].priority);
        EXPECT_EQ(priorityOf(pair), level);
    }
    EXPECT_EQ(priorityOf({SCHED_OTHER, 20}), kNoMatchingPriority);
    EXPECT_EQ(messageOf([] { setCurrentThreadPriority(static_cast<Priority>(7)); }),
              "cannot set priority with index >= Priority::enum_end");
    EXPECT_THROW(setCurrentThreadPriority(static_cast<Priority>(7)), std::invalid_argument);
}

TEST(ThreadPriority, EachLevelReadsBackOnTheThreadThatSetIt)
{
    Morvellan::System::resetThreadPriorityFailure();
    std::thread worker([] {
        for (int32_t level = 0; level < 7; ++level)
        {
            setCurrentThreadPriority(static_cast<Priority>(level));
            const int32_t readBack = getCurrentThreadPriority();
            if (level >= 4 && Morvellan::System::isThreadPriorityFailureReported())
            {
                // Real-time scheduling withheld: normal scheduling instead, never a pretended level.
                EXPECT_EQ(readBack, static_cast<int32_t>(Priority::Default));
                Morvellan::System::resetThreadPriorityFailure();
            }
            else
            {
                EXPECT_EQ(readBack, level);
            }
        }
        // A nice value that belongs to no level reads back as no level.
        setCurrentThreadPriority(Priority::Default);
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 7);
        EXPECT_EQ(getCurrentThreadPriority(), kNoMatchingPriority);
    });
    worker.join();
}

TEST(ThreadPriority, CreateThreadSetsTheLevelBeforePreRun)
{
    std::atomic<int32_t> levelInPreRun{-1};
    IThread::Config config = configWith([] { return int64_t{0}; });
    config.initializer.preRun = [&](std::any&) -> int64_t {
        levelInPreRun = getCurrentThreadPriority();
        return 0;
    };
    auto thread = createThread(Priority::BelowDefault, config);
    EXPECT_EQ(levelInPreRun.load(), 2);
    EXPECT_THROW(createThread(static_cast<Priority>(7), config), std::exception);
}
