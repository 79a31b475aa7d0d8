// The turnstile barrier: count 1 never blocks, the last arrival releases the others, and rounds follow each other.
#include "foundation/thread/FBarrier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using Morvellan::FBarrier;

TEST(FBarrierTest, CountOfOneNeverBlocks)
{
    FBarrier barrier(1);
    for (int i = 0; i < 100; ++i)
        barrier.wait();
}

TEST(FBarrierTest, ThirdArrivalReleasesTheFirstTwo)
{
    FBarrier barrier(3);
    std::atomic<int> released{0};
    std::vector<std::thread> early;
    for (int i = 0; i < 2; ++i)
        early.emplace_back([&] {
            barrier.wait();
            ++released;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(released.load(), 0);
    barrier.wait();
    for (auto& thread : early)
        thread.join();
    EXPECT_EQ(released.load(), 2);
}

// Many back-to-back rounds: a thread that leaves early must not slip into the next round, and the last arrival
// must find every other thread waiting (a lost wake-up hangs here).
TEST(FBarrierTest, IsReusableRoundAfterRound)
{
    constexpr int kThreads = 3;
    constexpr int kRounds = 3000;
    FBarrier barrier(kThreads);
    std::atomic<int> arrivals{0};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round)
            {
                ++arrivals;
                barrier.wait();
                if (arrivals.load() != kThreads * (round + 1))
                    ++mismatches;
                barrier.wait();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(arrivals.load(), kThreads * kRounds);
}

TEST(FBarrierTest, SetCountChangesHowManyThreadsMeet)
{
    FBarrier barrier(3);
    barrier.setCount(2);
    EXPECT_EQ(barrier.count(), 2);
    std::thread other([&] { barrier.wait(); });
    barrier.wait();
    other.join();
}
