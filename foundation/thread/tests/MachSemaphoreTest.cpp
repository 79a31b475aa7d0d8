// Counted semaphore handle: timed waits, signal-all without a kept count, reset.
#include "foundation/thread/MachSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using Morvellan::Thread::MachSemaphore;

TEST(MachSemaphore, CountsAndTimesOut)
{
    auto semaphore = MachSemaphore::create(1);
    ASSERT_TRUE(semaphore);
    EXPECT_EQ(semaphore->wait(0), MachSemaphore::kAcquired);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(semaphore->wait(30), MachSemaphore::kTimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(30));
    semaphore->signal();
    EXPECT_EQ(semaphore->wait(-1), MachSemaphore::kAcquired);

    ASSERT_TRUE(semaphore->reset(2));
    EXPECT_EQ(semaphore->wait(0), MachSemaphore::kAcquired);
    EXPECT_EQ(semaphore->wait(0), MachSemaphore::kAcquired);
    EXPECT_EQ(semaphore->wait(0), MachSemaphore::kTimedOut);
}

TEST(MachSemaphore, SignalAllReleasesEveryWaiterAndKeepsNoCount)
{
    auto semaphore = MachSemaphore::create(0);
    ASSERT_TRUE(semaphore);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (semaphore->wait(5000) == MachSemaphore::kAcquired)
                ++released;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    semaphore->signalAll();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released.load(), 3);
    semaphore->signalAll(); // nobody waits: nothing is kept
    EXPECT_EQ(semaphore->wait(0), MachSemaphore::kTimedOut);
}
