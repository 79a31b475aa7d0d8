// The job-count spin barrier: its calibrated budget, and cycles that end only when every job of the stage is done,
// whether the early arrivals spin, run out of budget or sleep.
#include "foundation/thread/FBarrier.h"
#include "foundation/thread/FJobCountSpinBarrier.h"
#include "foundation/thread/SpinTiming.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using Morvellan::FBarrier;
using Morvellan::FJobCountSpinBarrier;

TEST(FJobCountSpinBarrierTest, TheBlockingAllowanceAndTheSpinningThreadsAreTwoViewsOfOneSetting)
{
    FJobCountSpinBarrier barrier(4, {100, 1000, 50});
    EXPECT_EQ(barrier.blockingWaiters(), 4); // nobody spins until told
    barrier.setBlockingWaiters(3);
    EXPECT_EQ(barrier.blockingWaiters(), 3);
    barrier.setSpinningThreads(4);
    EXPECT_EQ(barrier.blockingWaiters(), 0);
    barrier.setBlockingWaiters(-1); // no allowance below zero: every thread may spin
    EXPECT_EQ(barrier.blockingWaiters(), -1);

    // One thread, the job already done: the arrival opens the barrier and passes.
    FJobCountSpinBarrier single(1, {10, 100, 5});
    single.setExpectedJobs(1);
    single.jobDone();
    single.arriveAndWait();
    EXPECT_EQ(single.count(), 1);
}

TEST(FJobCountSpinBarrierTest, SpinBudgetGrowsWithTheThreadCountBetweenMinimumAndMaximum)
{
    struct Case
    {
        int32_t count;
        FJobCountSpinBarrier::SpinBudget budget;
        int32_t expectedMicroseconds;
    };
    const Case cases[] = {
        {4, {100, 1000, 50}, 200},   // per thread
        {1, {100, 1000, 50}, 100},   // minimum
        {40, {100, 1000, 50}, 1000}, // maximum
        {4, {300, 200, 50}, 300},    // the minimum wins over a smaller maximum
    };
    for (const Case& c : cases)
        EXPECT_EQ(FJobCountSpinBarrier::budgetMicroseconds(c.count, c.budget), c.expectedMicroseconds) << c.count;

    FJobCountSpinBarrier barrier(4, {100, 1000, 50});
    EXPECT_EQ(barrier.spinBudget(), Morvellan::Thread::microsecondsToSpinUnits(200));
    EXPECT_GT(barrier.spinBudget(), 0);
}

namespace {

struct CycleMode
{
    const char* name;
    int32_t spinningThreads;
    FJobCountSpinBarrier::SpinBudget budget;
};

void PrintTo(const CycleMode& mode, std::ostream* out)
{
    *out << mode.name;
}

class FJobCountSpinBarrierCycles : public testing::TestWithParam<CycleMode>
{
};

void busyMicroseconds(int us)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
    while (std::chrono::steady_clock::now() < until)
    {
    }
}

} // namespace

// Even cycles: one thread does every job late, so the others arrive early and spin or sleep.
// Odd cycles: three threads do a job each, so some arrive after the jobs are done while a leader may exist.
TEST_P(FJobCountSpinBarrierCycles, NobodyLeavesBeforeEveryJobIsDone)
{
    constexpr int kThreads = 4;
    constexpr int kJobs = 3;
    constexpr int kCycles = 300;
    FJobCountSpinBarrier barrier(kThreads, GetParam().budget);
    barrier.setSpinningThreads(GetParam().spinningThreads);
    barrier.setExpectedJobs(kJobs);
    FBarrier endOfCycle(kThreads); // keeps the next cycle's jobs out until everybody has passed
    std::atomic<int> jobsRun{0};
    std::atomic<int> earlyLeaves{0};
    std::atomic<int> unresetCycles{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int cycle = 0; cycle < kCycles; ++cycle)
            {
                if (cycle % 2 == 0)
                {
                    if (t == cycle / 2 % kThreads)
                    {
                        busyMicroseconds(cycle % 8 == 0 ? 2000 : 50);
                        for (int j = 0; j < kJobs; ++j)
                        {
                            ++jobsRun;
                            barrier.jobDone();
                        }
                    }
                }
                else if (t < kJobs)
                {
                    ++jobsRun;
                    barrier.jobDone();
                }
                barrier.wait();
                if (jobsRun.load() < kJobs * (cycle + 1))
                    ++earlyLeaves;
                endOfCycle.wait();
                if (barrier.doneJobs() != 0)
                    ++unresetCycles;
                endOfCycle.wait();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(earlyLeaves.load(), 0);
    EXPECT_EQ(unresetCycles.load(), 0);
    EXPECT_EQ(jobsRun.load(), kJobs * kCycles);
    EXPECT_EQ(barrier.doneJobs(), 0);
    EXPECT_EQ(barrier.expectedJobs(), kJobs);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FJobCountSpinBarrierCycles,
    testing::Values(CycleMode{"EveryEarlyArrivalSleeps", 0, {100, 1000, 50}},
                    CycleMode{"EarlyArrivalsSpin", 4, {1000, 5000, 500}},
                    CycleMode{"SpinnersRunOutOfBudgetAndSleep", 2, {1, 1, 0}}),
    [](const testing::TestParamInfo<CycleMode>& info) { return std::string(info.param.name); });
