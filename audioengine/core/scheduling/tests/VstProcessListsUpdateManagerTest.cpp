// Barrier lists, barrier thread counts and the distribution of a schedule over a context set.
#include "audioengine/core/scheduling/VstProcessListsUpdateManager.h"
#include "audioengine/core/scheduling/VstProcessorPool.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace Morvellan::AudioEngine;

namespace {

const VstProcessorPool::SpinningSettings spinning{{{10, 100, 5}, {10, 100, 5}, {10, 100, 5}}};

struct Unit : IMpProcessUnit
{
    explicit Unit(int32_t id)
        : info(id, u"unit", false, false, -1)
    {
    }
    VstProcessUnitInfo* getInfo() override { return &info; }
    void prepare() override {}
    bool process(int64_t) override { return true; }
    int32_t getProcessorIndex() override { return processorIndex; }
    void setProcessorIndex(int32_t index) override { processorIndex = index; }
    VstProcessUnitInfo info;
    int32_t processorIndex = -1;
};

struct Schedule
{
    // Blocks of the given sizes, each closed by a barrier, then the end barrier.
    explicit Schedule(std::vector<int32_t> blockSizes, int32_t threads = 4)
    {
        int32_t id = 1;
        for (std::size_t b = 0; b < blockSizes.size(); ++b)
        {
            for (int32_t i = 0; i < blockSizes[b]; ++i)
            {
                units.push_back(std::make_unique<Unit>(id++));
                list.add(&units.back()->info);
            }
            if (b + 1 < blockSizes.size())
                manager.addBarrierInfo(list, threads);
        }
        auto* end = new VstProcessUnitInfo(-1, u"realtime end barrier", true, true, threads);
        list.addBarrier(end);
        list.add(end);
    }

    IMpProcessUnit* find(int64_t id)
    {
        for (auto& unit : units)
            if (unit->info.id == id)
                return unit.get();
        return nullptr;
    }

    VstProcessListsUpdateManager manager;
    std::vector<std::unique_ptr<Unit>> units;
    VstProcessUnitInfoList list;
};

} // namespace

TEST(VstProcessListsUpdateManagerTest, BarriersAreNumberedByTheListsBarrierCount)
{
    VstProcessListsUpdateManager manager;
    VstProcessUnitInfoList list;
    EXPECT_TRUE(manager.addBarrierInfo(list, 3));
    EXPECT_TRUE(manager.addBarrierInfo(list, 3));
    EXPECT_EQ(list.unitAt(0)->name, u"barrier 0");
    EXPECT_EQ(list.unitAt(1)->name, u"barrier 1");
    EXPECT_EQ(list.unitAt(1)->threadCount, 3);
    EXPECT_EQ(list.unitAt(1)->id, -1);
    EXPECT_EQ(list.barrierCount(), 2);
    EXPECT_EQ(manager.nextIndex(4, 8), 5);
}

TEST(VstProcessListsUpdateManagerTest, MiddleBarrierOfBlocksThreeOneFourWaitsForFourWithThreeBlocking)
{
    Schedule schedule({3, 1, 4});
    VstProcessListsUpdateManager::assignBarrierThreadCounts(schedule.list, 4);
    VstProcessUnitInfo* first = schedule.list.unitAt(3);
    VstProcessUnitInfo* middle = schedule.list.unitAt(5);
    VstProcessUnitInfo* end = schedule.list.unitAt(schedule.list.unitCount() - 1);
    ASSERT_TRUE(first->isBarrier && middle->isBarrier && end->isEnd);
    EXPECT_EQ(first->threadCount, 4);
    EXPECT_EQ(first->blockingWaiters, 0);
    EXPECT_EQ(middle->threadCount, 4);
    EXPECT_EQ(middle->blockingWaiters, 3);
    EXPECT_EQ(end->threadCount, 4);
    EXPECT_EQ(end->blockingWaiters, 4);
}

TEST(VstProcessListsUpdateManagerTest, BarriersBeforeAnEmptyBlockLeaveTheOrder)
{
    Schedule schedule({2, 1, 0, 2});
    VstProcessUnitInfo* beforeEmpty = schedule.list.unitAt(4);
    ASSERT_TRUE(beforeEmpty->isBarrier);
    VstProcessListsUpdateManager::assignBarrierThreadCounts(schedule.list, 2);
    EXPECT_EQ(beforeEmpty->threadCount, 0);
    EXPECT_LT(schedule.list.indexOf(beforeEmpty), 0);
    EXPECT_EQ(schedule.list.barrierCount(), 4); // until the next rebuild
    EXPECT_TRUE(VstProcessListsUpdateManager::rebuildBarrierList(schedule.list));
    EXPECT_EQ(schedule.list.barrierCount(), 3); // and deleted by it
}

TEST(VstProcessListsUpdateManagerTest, TheMergedCatchUpListOwnsItsBarrierCopiesOnceRebuilt)
{
    Schedule schedule({1, 1});
    VstProcessUnitInfoLists lists;
    lists.prefetch.add(&schedule.units[1]->info);
    std::unique_ptr<VstProcessUnitInfoList> merged(schedule.manager.merger().merge(schedule.list, lists.prefetch, 2));
    lists.third.assignUnits(*merged);
    EXPECT_TRUE(VstProcessListsUpdateManager::rebuildBarrierLists(lists));
    ASSERT_EQ(lists.third.barrierCount(), 2); // the copies of "barrier 0" and the end barrier
    EXPECT_EQ(lists.third.barrierList().get(0), merged->unitAt(0));
    EXPECT_EQ(lists.third.barrierList().get(0)->threadCount, 2);
    EXPECT_EQ(lists.prefetch.barrierCount(), 0);
    lists.prefetch.clear();
}

TEST(VstProcessListsUpdateManagerTest, RebuildStopsAtTheEndBarrierAndTakesRepeatedBarriersOnce)
{
    Schedule schedule({1, 1});
    VstProcessUnitInfo* barrier = schedule.list.unitAt(1);
    schedule.list.insertAt(2, barrier); // the same barrier twice in a row
    EXPECT_TRUE(VstProcessListsUpdateManager::rebuildBarrierList(schedule.list));
    EXPECT_EQ(schedule.list.barrierCount(), 2);
    EXPECT_EQ(schedule.list.barrierList().get(0), barrier);
    EXPECT_TRUE(schedule.list.barrierList().get(1)->isEnd);
}

TEST(VstProcessListsUpdateManagerTest, OnlyTheEndBarrierMakesOneBlockForEveryContext)
{
    Schedule schedule({0}, 3);
    VstProcessorPool pool;
    pool.configure(3, spinning);
    std::vector<VstProcessor*> processors;
    for (int32_t i = 0; i < 3; ++i)
        processors.push_back(pool.createProcessor(i, RealtimeProcessor));
    VstProcessorContextSet& set = *pool.standbyASet(RealtimeProcessor);
    VstProcessListsUpdateManager::rebuildBarrierList(schedule.list);
    VstProcessListsUpdateManager::assignBarrierThreadCounts(schedule.list, 3);
    ASSERT_TRUE(VstProcessListsUpdateManager::configureContexts(set, schedule.list.barrierCount(),
                                                                schedule.list.unitCapacity(), 8));
    ASSERT_TRUE(VstProcessListsUpdateManager::distribute(schedule.list, set, 8,
                                                         [&](int64_t id) { return schedule.find(id); }));
    EXPECT_EQ(set.blockCount(), 1);
    VstMpBarrierProcess* end = set.contextAt(0)->barrierAt(0, 0);
    ASSERT_NE(end, nullptr);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(set.contextAt(i)->barrierAt(0, 0), end);
        EXPECT_EQ(set.contextAt(i)->barrierAt(7, 0), end->cloneAt(6));
    }
    EXPECT_EQ(end->cloneCount(), 7);
    for (VstProcessor* p : processors)
        pool.releaseProcessor(p);
}

TEST(VstProcessListsUpdateManagerTest, UnitsGoRoundRobinOrToTheirPreferredProcessorAndBarriersCountTheJobs)
{
    Schedule schedule({3, 1, 4}, 4);
    VstProcessorPool pool;
    pool.configure(4, spinning);
    std::vector<VstProcessor*> processors;
    for (int32_t i = 0; i < 4; ++i)
        processors.push_back(pool.createProcessor(i, RealtimeProcessor));
    schedule.list.unitAt(4)->processorIndex = 3; // the unit of the middle block prefers processor 3
    VstProcessorContextSet& set = *pool.standbyASet(RealtimeProcessor);
    VstProcessListsUpdateManager::rebuildBarrierList(schedule.list);
    VstProcessListsUpdateManager::assignBarrierThreadCounts(schedule.list, 4);
    // Block 0 is closed by a barrier for 4 threads; give it 3 so that context 3 does not wait there.
    schedule.list.unitAt(3)->threadCount = 3;
    VstProcessListsUpdateManager::configureContexts(set, schedule.list.barrierCount(), schedule.list.unitCapacity(), 2);
    ASSERT_TRUE(VstProcessListsUpdateManager::distribute(schedule.list, set, 2,
                                                         [&](int64_t id) { return schedule.find(id); }));
    EXPECT_EQ(set.blockCount(), 3);
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(set.contextAt(c)->blockAt(0)->count(), 1);
    EXPECT_EQ(set.contextAt(3)->blockAt(0)->count(), 0);
    EXPECT_EQ(set.contextAt(3)->barrierAt(0, 0), nullptr);
    // Processor 3 does not wait before block 1: the unit goes round-robin to the first context.
    EXPECT_EQ(set.contextAt(0)->blockAt(1)->count(), 1);
    EXPECT_EQ(set.contextAt(3)->blockAt(1)->count(), 0);
    for (int32_t c = 0; c < 4; ++c)
    {
        EXPECT_EQ(set.contextAt(c)->blockAt(2)->count(), 1);
        EXPECT_GE(set.contextAt(c)->blockAt(2)->capacity(), 4u); // room for every unit of the stage
    }
    EXPECT_EQ(set.contextAt(0)->barrierAt(0, 0)->expectedJobs(), 3);
    EXPECT_EQ(set.contextAt(0)->barrierAt(1, 1)->expectedJobs(), 1);
    EXPECT_EQ(set.contextAt(0)->barrierAt(0, 2)->expectedJobs(), 4);
    for (VstProcessor* p : processors)
        pool.releaseProcessor(p);
}
