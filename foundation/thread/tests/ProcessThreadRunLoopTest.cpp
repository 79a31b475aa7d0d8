// Run loops: start and stop from other threads, exit codes, initialize and finalize.
#include "foundation/thread/ProcessThreadRunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Morvellan::Thread;

namespace {

struct LoopRecord
{
    std::atomic<int> initializes{0};
    std::atomic<int> calls{0};
    std::atomic<int> finalizes{0};
    std::atomic<int64_t> finalizedWith{-100};
};

IThreadLoop::LoopConfig loopConfigFor(LoopRecord& record, std::function<int64_t(int call)> callback,
                                      int64_t initializeStatus = 0)
{
    IThreadLoop::LoopConfig config;
    config.name = "TestLoop";
    config.callback = [&record, callback]() -> int64_t {
        const int call = ++record.calls;
        return callback(call);
    };
    config.initialize = [&record, initializeStatus](std::any&) -> int64_t {
        ++record.initializes;
        return initializeStatus;
    };
    config.finalize = [&record](std::any&, int64_t exitValue) {
        record.finalizedWith = exitValue;
        ++record.finalizes;
    };
    return config;
}

} // namespace

TEST(ProcessThreadRunLoop, StartReturnsOnceRunningAndStopEndsTheLoop)
{
    LoopRecord record;
    std::atomic<bool> holdCallback{false};
    auto loop = ProcessThreadRunLoop::create(loopConfigFor(record, [&holdCallback](int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (holdCallback.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return int64_t{0};
    }));
    EXPECT_FALSE(loop->stop());
    ASSERT_TRUE(loop->trigger());
    // Listeners run before the state's semaphore moves, so the wait may take a moment.
    EXPECT_TRUE(loop->waitForState(ThreadState::Running, 10000));
    EXPECT_FALSE(loop->trigger());

    // Held in its callback, the loop cannot see the stop and go on to Idle before Finished is looked at.
    holdCallback = true;
    const bool stopped = loop->stop();
    EXPECT_TRUE(loop->waitForState(ThreadState::Finished, 0));
    EXPECT_FALSE(loop->stop());
    holdCallback = false;
    ASSERT_TRUE(stopped);
    ASSERT_TRUE(loop->waitForState(ThreadState::Idle, 10000));
    EXPECT_EQ(record.finalizes.load(), 1);
    EXPECT_EQ(record.finalizedWith.load(), 0);

    // Stopped with exit code 0: startable again, initialize runs again.
    ASSERT_TRUE(loop->trigger());
    ASSERT_TRUE(loop->stop());
    ASSERT_TRUE(loop->waitForState(ThreadState::Idle, 10000));
    EXPECT_EQ(record.initializes.load(), 2);
    EXPECT_EQ(record.finalizes.load(), 2);
}

TEST(ProcessThreadRunLoop, NonzeroCallbackResultIsTheFinalExitCode)
{
    LoopRecord record;
    auto created = ProcessThreadRunLoop::create(loopConfigFor(record, [](int call) {
        return call == 3 ? int64_t{7} : int64_t{0};
    }));
    auto* loop = static_cast<ProcessThreadRunLoop*>(created.get());
    ASSERT_TRUE(loop->trigger());
    ASSERT_TRUE(loop->waitForState(ThreadState::Idle, 10000));
    EXPECT_EQ(loop->getExitCode(), 7);
    EXPECT_EQ(record.calls.load(), 3);
    EXPECT_EQ(record.finalizedWith.load(), 0);
    EXPECT_FALSE(loop->trigger());
    EXPECT_FALSE(loop->stop());
}

TEST(ProcessThreadRunLoop, FailedInitializeSkipsTheCallbackAndFinalizesWithItsStatus)
{
    LoopRecord record;
    auto loop = ProcessThreadRunLoop::create(loopConfigFor(record, [](int) { return int64_t{0}; }, 2));
    ASSERT_TRUE(loop->trigger());
    ASSERT_TRUE(loop->waitForState(ThreadState::Idle, 10000));
    EXPECT_EQ(record.calls.load(), 0);
    EXPECT_EQ(record.finalizedWith.load(), 2);
    EXPECT_EQ(record.finalizes.load(), 1);
    EXPECT_TRUE(loop->trigger()); // exit code is still 0
    ASSERT_TRUE(loop->waitForState(ThreadState::Idle, 10000));
    EXPECT_EQ(record.initializes.load(), 2);
}
