// Trigger barriers (plain, fast and tree): every generation of waiters is released by exactly one trigger, the tree
// barrier's groups, and its group count lowered to the thread count.
#include "foundation/thread/FBarrier.h"
#include "foundation/thread/FastTriggerBarrier.h"
#include "foundation/thread/MachSemaphore.h"
#include "foundation/thread/TreeBarrier.h"
#include "foundation/thread/TriggerBarrier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Morvellan::Thread;

namespace {

struct BarrierKind
{
    std::string name;
    int waiters;
    int leaders; // waiters that report a timeout when no trigger comes
    std::function<std::unique_ptr<ITriggerBarrier>()> make;
};

std::vector<BarrierKind> barrierKinds()
{
    return {
        {"Trigger3", 3, 3, [] { return std::make_unique<TriggerBarrier>(3); }},
        {"Fast1", 1, 1, [] { return std::make_unique<FastTriggerBarrier>(1); }},
        {"Fast4", 4, 1, [] { return std::make_unique<FastTriggerBarrier>(4); }},
        {"Tree10x4", 10, 4, [] { return std::make_unique<TreeBarrier>(10, 4); }},
        {"Tree5x1", 5, 1, [] { return std::make_unique<TreeBarrier>(5, 1); }},
        {"Tree2x4", 2, 2, [] { return std::make_unique<TreeBarrier>(2, 4); }}, // more groups than threads
    };
}

bool waitUntil(const std::function<bool()>& condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

// The waiters of a generation all wait before the trigger comes and meet again before the next generation, as the
// engine's threads do; nobody may come out before their generation's trigger.
TEST(TriggerBarrierTest, EachTriggerReleasesExactlyOneGeneration)
{
    constexpr int kGenerations = 60;
    for (const BarrierKind& kind : barrierKinds())
    {
        SCOPED_TRACE(kind.name);
        auto barrier = kind.make();
        Morvellan::FBarrier regroup(kind.waiters);
        std::atomic<int> arrived{0};
        std::atomic<int> released{0};
        std::atomic<int> triggers{0};
        std::atomic<int> early{0};
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kind.waiters; ++t)
            threads.emplace_back([&] {
                for (int generation = 0; generation < kGenerations; ++generation)
                {
                    ++arrived;
                    if (barrier->wait(10000) != 0)
                        ++failures;
                    if (released.fetch_add(1) + 1 > kind.waiters * triggers.load())
                        ++early;
                    regroup.wait();
                }
            });
        for (int generation = 0; generation < kGenerations; ++generation)
        {
            ASSERT_TRUE(waitUntil([&] { return arrived.load() == kind.waiters * (generation + 1); }));
            ++triggers;
            barrier->trigger();
            ASSERT_TRUE(waitUntil([&] { return released.load() == kind.waiters * (generation + 1); }));
        }
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(failures.load(), 0);
        EXPECT_EQ(early.load(), 0);
    }
}

// One triggered generation, then a generation without trigger: every leader times out, and nobody comes out before
// the timeout (followers may be let go by their leader once it has timed out). Leftover signals of the first
// generation would release the second at once.
TEST(TriggerBarrierTest, AGenerationWithoutTriggerTimesOut)
{
    constexpr int32_t kTimeoutMs = 40;
    for (const BarrierKind& kind : barrierKinds())
    {
        SCOPED_TRACE(kind.name);
        auto barrier = kind.make();
        for (int generation = 0; generation < 2; ++generation)
        {
            std::atomic<int> timedOut{0};
            std::atomic<int> releasedEarly{0};
            std::atomic<int> otherFailures{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < kind.waiters; ++t)
                threads.emplace_back([&, generation] {
                    const auto start = std::chrono::steady_clock::now();
                    const int32_t result = barrier->wait(generation == 0 ? 10000 : kTimeoutMs);
                    const auto waited = std::chrono::steady_clock::now() - start;
                    if (result == MachSemaphore::kTimedOut)
                        ++timedOut;
                    else if (result != 0)
                        ++otherFailures;
                    else if (generation == 1 && waited < std::chrono::milliseconds(kTimeoutMs - 5))
                        ++releasedEarly;
                });
            if (generation == 0)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                barrier->trigger();
            }
            for (auto& thread : threads)
                thread.join();
            EXPECT_EQ(otherFailures.load(), 0);
            EXPECT_EQ(releasedEarly.load(), 0) << "generation " << generation;
            if (generation == 0)
                EXPECT_EQ(timedOut.load(), 0);
            else
                EXPECT_GE(timedOut.load(), kind.leaders);
        }
    }
}

TEST(TriggerBarrierTest, TreeGroupsShareTheFollowersInOrder)
{
    struct Case
    {
        int32_t threads;
        int32_t groups;
        std::vector<int32_t> followers;
    };
    const Case cases[] = {
        {10, 4, {2, 2, 1, 1}},
        {7, 3, {2, 1, 1}},
        {4, 4, {0, 0, 0, 0}},
        {2, 4, {0, 0}}, // lowered to two groups
        {3, 0, {2}},    // at least one group
    };
    for (const Case& c : cases)
    {
        TreeBarrier barrier(c.threads, c.groups);
        ASSERT_EQ(barrier.groupCount(), static_cast<int32_t>(c.followers.size())) << c.threads << "x" << c.groups;
        for (int32_t k = 0; k < barrier.groupCount(); ++k)
            EXPECT_EQ(barrier.groupSize(k), c.followers[k]) << c.threads << "x" << c.groups << " group " << k;
    }
}
