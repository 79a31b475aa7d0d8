// The spin lock excludes other threads, fails trylock while held and hands over after unlock.
#include "foundation/thread/FSpinLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using Morvellan::Thread::FSpinLock;

TEST(FSpinLockTest, TrylockFailsWhileAnotherThreadHoldsTheLock)
{
    FSpinLock lock("test");
    std::atomic<int> stage{0};
    std::thread holder([&] {
        lock.lock();
        stage = 1;
        while (stage != 2)
            std::this_thread::yield();
        lock.unlock();
        stage = 3;
    });
    while (stage != 1)
        std::this_thread::yield();
    EXPECT_FALSE(lock.trylock());
    stage = 2;
    holder.join();
    EXPECT_TRUE(lock.trylock());
    EXPECT_FALSE(lock.trylock()); // not recursive
    lock.unlock();
}

TEST(FSpinLockTest, LockWaitsForAHolderThatStaysLongerThanTheSpinBudget)
{
    FSpinLock lock;
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
    lock.lock();
    std::thread waiter([&] {
        held = true;
        lock.lock(); // spins past its budget and yields until the holder lets go
        EXPECT_TRUE(released.load());
        lock.unlock();
    });
    while (!held)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    released = true;
    lock.unlock();
    waiter.join();
}

TEST(FSpinLockTest, ProtectsACounterAcrossThreads)
{
    FSpinLock lock;
    long counter = 0;
    constexpr int kThreads = 4;
    constexpr int kIncrements = 50000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kIncrements; ++i)
            {
                lock.lock();
                ++counter;
                lock.unlock();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, long{kThreads} * kIncrements);
}
