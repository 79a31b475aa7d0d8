// Unit descriptions and barrier processes with their clones.
#include "audioengine/core/scheduling/VstMpBarrierProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Morvellan::AudioEngine;

namespace {

const BarrierSpinParameters spin{10, 100, 5};

VstProcessUnitInfo barrierInfo(const std::u16string& name, int32_t threads)
{
    return VstProcessUnitInfo(-1, name, true, false, threads);
}

} // namespace

TEST(VstProcessUnitInfoTest, EqualityIgnoresTheNameBeyondItsHashAndClonesKeepTheirCounts)
{
    VstProcessUnitInfo a(3, u"unit", false, false, -1);
    VstProcessUnitInfo b(7, u"unit", true, true, -1); // id and flags are not compared
    EXPECT_TRUE(a == b);
    b.blockingWaiters = 2;
    EXPECT_FALSE(a == b);

    VstProcessUnitInfo barrier = barrierInfo(u"B", 4);
    barrier.blockingWaiters = 3;
    barrier.processorIndex = 1;
    std::unique_ptr<VstProcessUnitInfo> copy(barrier.cloneWithName(u"C"));
    EXPECT_EQ(copy->id, -1);
    EXPECT_EQ(copy->name, u"C");
    EXPECT_TRUE(copy->isBarrier);
    EXPECT_EQ(copy->threadCount, 4);
    EXPECT_EQ(copy->blockingWaiters, 3);
    EXPECT_EQ(copy->processorIndex, 1);
    EXPECT_EQ(copy->nameHash, VstProcessUnitInfo::hashName(u"C"));
}

TEST(VstMpBarrierProcessTest, ThreadCountOfOneMeansNoBarrier)
{
    VstMpBarrierProcess process(barrierInfo(u"B", 3), spin);
    ASSERT_NE(process.getBarrier(), nullptr);
    EXPECT_EQ(process.getBarrier()->count(), 3);
    process.setThreadCount(1);
    EXPECT_EQ(process.getBarrier(), nullptr);
    EXPECT_EQ(process.getInfo()->threadCount, 1);
    EXPECT_TRUE(process.process(0)); // returns at once
    EXPECT_EQ(process.expectedJobs(), -1);
    EXPECT_EQ(process.blockingWaiters(), -1);
}

TEST(VstMpBarrierProcessTest, ClonesAreNamedBySlotAndFollowTheirBarrier)
{
    VstMpBarrierProcess process(barrierInfo(u"B", 4), spin);
    process.setBlockingWaitersRecursive(3);
    process.setExpectedJobsRecursive(5);
    process.makeClones(3);
    ASSERT_EQ(process.cloneCount(), 3);
    EXPECT_TRUE(process.isCloned());
    const char16_t* names[] = {u"B clone 0", u"B clone 1", u"B clone 2"};
    for (int32_t i = 0; i < 3; ++i)
    {
        VstMpBarrierProcess* clone = process.cloneAt(i);
        EXPECT_EQ(clone->getInfo()->name, names[i]);
        EXPECT_EQ(clone->getInfo()->id, -1);
        EXPECT_EQ(clone->getBarrier()->count(), 4);
        EXPECT_EQ(clone->blockingWaiters(), 3);
        EXPECT_EQ(clone->expectedJobs(), 5);
    }

    VstProcessUnitInfo changed = barrierInfo(u"B", 2);
    changed.blockingWaiters = 1;
    changed.processorIndex = 2;
    process.reconfigureFrom(changed);
    EXPECT_EQ(process.getProcessorIndex(), 2);
    EXPECT_EQ(process.cloneAt(1)->getBarrier()->count(), 2);
    EXPECT_EQ(process.cloneAt(1)->blockingWaiters(), 1);
    EXPECT_EQ(process.cloneAt(1)->expectedJobs(), -1);

    // An unchanged party count does not reach the clones.
    process.cloneAt(0)->setThreadCount(3);
    process.setThreadCount(2);
    EXPECT_EQ(process.cloneAt(0)->getBarrier()->count(), 3);
}

TEST(VstMpBarrierProcessTest, EqualsComparesNameJobsThreadsAndBlockingWaiters)
{
    VstMpBarrierProcess a(barrierInfo(u"B", 2), spin);
    VstMpBarrierProcess b(barrierInfo(u"B", 2), spin);
    VstMpBarrierProcess other(barrierInfo(u"C", 2), spin);
    EXPECT_TRUE(a.equals(b));
    EXPECT_FALSE(a.equals(other));
    b.setExpectedJobsRecursive(4);
    EXPECT_FALSE(a.equals(b));
    a.setExpectedJobsRecursive(4);
    a.setBlockingWaitersRecursive(1);
    EXPECT_FALSE(a.equals(b));
}

TEST(VstMpBarrierProcessTest, ProcessOpensOnceTheStageJobsAreDone)
{
    VstMpBarrierProcess process(barrierInfo(u"B", 3), spin);
    process.setBlockingWaitersRecursive(1);
    process.setExpectedJobsRecursive(3);
    std::atomic<int> passed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            process.getBarrier()->jobDone();
            process.process(0);
            passed.fetch_add(1);
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(passed.load(), 3);
}
