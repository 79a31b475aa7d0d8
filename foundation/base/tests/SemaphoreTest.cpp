// Counting, timing out and signal-all of semaphores, and the remembered wake-up of the condition signal.
#include "foundation/base/threads/FConditionSignal.h"
#include "foundation/base/threads/Semaphore.h"
#include "foundation/base/tests/BlockedThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace Morvellan::Base::Thread;
using Clock = std::chrono::steady_clock;

namespace {

int64_t millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace

TEST(SemaphoreTest, CountsSignalsAndTimesOut)
{
    Semaphore semaphore = nullptr;
    ASSERT_EQ(createSemaphore(semaphore, 2, "test"), 0);
    ASSERT_TRUE(isValid(semaphore));
    EXPECT_TRUE(waitSemaphore(semaphore, 0));
    EXPECT_TRUE(waitSemaphore(semaphore, 0));

    auto start = Clock::now();
    EXPECT_FALSE(waitSemaphore(semaphore, 0)); // polls
    EXPECT_LT(millisecondsSince(start), 20);

    start = Clock::now();
    EXPECT_FALSE(waitSemaphore(semaphore, 30));
    EXPECT_GE(millisecondsSince(start), 29);

    signalSemaphore(semaphore, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(waitSemaphore(semaphore, 0));
    EXPECT_FALSE(waitSemaphore(semaphore, 0));
    destroySemaphore(semaphore);

    EXPECT_FALSE(isValid(nullptr));
    EXPECT_FALSE(waitSemaphore(nullptr, 10));
    signalSemaphore(nullptr, 1); // ignored
    destroySemaphore(nullptr);
}

TEST(SemaphoreTest, SignalWakesABlockedWaiter)
{
    Semaphore semaphore = nullptr;
    createSemaphore(semaphore, 0);
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        woke = waitSemaphore(semaphore, 5000);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    signalSemaphore(semaphore, 1);
    waiter.join();
    EXPECT_TRUE(woke.load());
    EXPECT_FALSE(waitSemaphore(semaphore, 0)); // the signal was consumed
    destroySemaphore(semaphore);
}

TEST(SemaphoreTest, SignalAllReleasesExactlyTheCurrentWaiters)
{
    Semaphore semaphore = nullptr;
    Semaphore arrived = nullptr;
    createSemaphore(semaphore, 0);
    createSemaphore(arrived, 0);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            // Signals the arrival, then waits.
            waitAndSignal(semaphore, arrived);
            released++;
        });
    for (int i = 0; i < 3; ++i)
        waitSemaphore(arrived);
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let the last arrival block
    signalSemaphore(semaphore, 0); // n <= 0: everyone
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released.load(), 3);
    // No waiter left: signal-all leaves no count behind.
    signalAllSemaphore(semaphore);
    EXPECT_FALSE(waitSemaphore(semaphore, 0));
    destroySemaphore(semaphore);
    destroySemaphore(arrived);
}

TEST(FConditionSignalTest, SignalIsRememberedUntilAWaitConsumesIt)
{
    FConditionSignal signal;
    ASSERT_EQ(signal.init(), 0);
    signal.signal();
    EXPECT_TRUE(signal.wait(0));
    auto start = Clock::now();
    EXPECT_FALSE(signal.wait(20));
    EXPECT_GE(millisecondsSince(start), 19);

    signalMutexCondition(signal);
    resetMutexCondition(signal);
    EXPECT_FALSE(waitMutexCondition(signal, 0));
    signal.destroy();
}

TEST(FConditionSignalTest, SignalAllWakesEveryWaiter)
{
    FConditionSignal signal;
    signal.init();
    std::atomic<int> woken{0};
    std::atomic<pid_t> ids[3] = {0, 0, 0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&, i] {
            ids[i] = Morvellan::Testing::currentThreadId();
            if (signal.wait(5000))
                woken++;
        });
    // Only waiters already waiting share a signal-all; a fixed sleep may not get all three there on a loaded machine.
    EXPECT_TRUE(Morvellan::Testing::waitUntilAsleep(ids));
    signal.signalAll();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken.load(), 3);
    signal.destroy();
}

TEST(SemaphoreTest, EverySignalWakesExactlyOneWaitUnderContention)
{
    Semaphore semaphore = nullptr;
    createSemaphore(semaphore, 0);
    constexpr int kWaiters = 4;
    constexpr int kPerWaiter = 500;
    std::atomic<int> acquired{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i)
        waiters.emplace_back([&] {
            for (int n = 0; n < kPerWaiter; ++n)
            {
                // Mix timed and untimed waits; a timed wait that runs out is simply retried.
                if (n % 2 == 0)
                    waitSemaphore(semaphore);
                else
                    while (!waitSemaphore(semaphore, 1))
                    {
                    }
                acquired++;
            }
        });
    std::thread signaller([&] {
        for (int n = 0; n < kWaiters * kPerWaiter; ++n)
            signalSemaphore(semaphore, 1);
    });
    signaller.join();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(acquired.load(), kWaiters * kPerWaiter);
    EXPECT_FALSE(waitSemaphore(semaphore, 0)); // no signal left over or lost
    destroySemaphore(semaphore);
}
