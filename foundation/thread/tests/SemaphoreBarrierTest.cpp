// The semaphore barrier: the last arrival releases the others round after round, a timed-out arrival takes itself
// back, and trigger releases whoever waits.
#include "foundation/base/tests/BlockedThreads.h"
#include "foundation/thread/MachSemaphore.h"
#include "foundation/thread/SemaphoreBarrier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace Morvellan::Thread;

namespace {

// Runs n threads that each call wait(timeoutMs) once; answers how many got each result.
struct Outcome
{
    int released = 0;
    int timedOut = 0;
};

Outcome arrive(SemaphoreBarrier& barrier, int threads, int32_t timeoutMs)
{
    std::atomic<int> released{0};
    std::atomic<int> timedOut{0};
    std::vector<std::thread> arrivals;
    for (int t = 0; t < threads; ++t)
        arrivals.emplace_back([&] {
            const int32_t result = barrier.wait(timeoutMs);
            if (result == 0)
                ++released;
            else if (result == MachSemaphore::kTimedOut)
                ++timedOut;
        });
    for (auto& thread : arrivals)
        thread.join();
    return {released.load(), timedOut.load()};
}

} // namespace

TEST(SemaphoreBarrierTest, LastArrivalReleasesTheOthersRoundAfterRound)
{
    constexpr int kThreads = 3;
    constexpr int kRounds = 1000;
    SemaphoreBarrier barrier(kThreads);
    std::atomic<int> arrivals{0};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round)
            {
                ++arrivals;
                if (barrier.wait(-1) != 0)
                    ++mismatches;
                if (arrivals.load() != kThreads * (round + 1))
                    ++mismatches;
                if (barrier.wait(-1) != 0)
                    ++mismatches;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(SemaphoreBarrierTest, TimedOutArrivalsAreTakenBack)
{
    SemaphoreBarrier barrier(3);
    Outcome outcome = arrive(barrier, 2, 10);
    EXPECT_EQ(outcome.timedOut, 2);
    EXPECT_EQ(outcome.released, 0);

    // Still counted, the first round's arrivals would make the second arrival here the last one.
    outcome = arrive(barrier, 2, 10);
    EXPECT_EQ(outcome.timedOut, 2);

    outcome = arrive(barrier, 3, 10000);
    EXPECT_EQ(outcome.released, 3);
}

TEST(SemaphoreBarrierTest, TriggerReleasesTheWaitersAndStartsAFreshRound)
{
    SemaphoreBarrier barrier(5);
    std::atomic<int> released{0};
    std::atomic<pid_t> ids[2] = {0, 0};
    std::vector<std::thread> waiters;
    for (int t = 0; t < 2; ++t)
        waiters.emplace_back([&, t] {
            ids[t] = Morvellan::Testing::currentThreadId();
            if (barrier.wait(10000) == 0)
                ++released;
        });
    // A trigger releases only threads already blocked; a fixed sleep may not get both there on a loaded machine.
    EXPECT_TRUE(Morvellan::Testing::waitUntilAsleep(ids));
    EXPECT_EQ(released.load(), 0);
    barrier.trigger();
    for (auto& thread : waiters)
        thread.join();
    EXPECT_EQ(released.load(), 2);

    EXPECT_EQ(arrive(barrier, 5, 10000).released, 5);
}
