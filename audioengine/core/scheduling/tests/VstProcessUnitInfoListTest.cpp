// Process lists, the catch-up list merger and the barrier-process cache.
#include "audioengine/core/scheduling/BarrierProcessCache.h"
#include "audioengine/core/scheduling/VstProcessUnitInfoList.h"
#include "audioengine/core/scheduling/VstProcessUnitsListMerger.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvellan::AudioEngine;

namespace {

struct Units
{
    VstProcessUnitInfo a{1, u"A", false, false, -1};
    VstProcessUnitInfo b{2, u"B", false, false, -1};
    VstProcessUnitInfo c{3, u"C", false, false, -1};
};

VstProcessUnitInfo* newBarrier(const char16_t* name, int32_t threads)
{
    return new VstProcessUnitInfo(-1, name, true, false, threads);
}

} // namespace

TEST(VstProcessUnitInfoListTest, BarriersAreOwnedUnitsAreNot)
{
    Units units;
    VstProcessUnitInfoList list;
    EXPECT_FALSE(list.addBarrier(&units.a)); // not a barrier
    EXPECT_EQ(list.barrierCount(), 0);
    VstProcessUnitInfo* x = newBarrier(u"X", 2);
    EXPECT_TRUE(list.addBarrier(x)); // deleted with the list
    list.add(&units.a);
    list.add(x);
    list.add(&units.c);
    EXPECT_TRUE(list.insertAt(1, &units.b));
    EXPECT_EQ(list.unitCount(), 4);
    EXPECT_EQ(list.unitAt(1), &units.b);
    EXPECT_EQ(list.indexOf(x), 2);
    EXPECT_EQ(list.indexOfId(3), 3);
    EXPECT_EQ(list.indexOfId(0xFFFFFFFF), 2);
    EXPECT_EQ(list.indexOfId(9), -1);
    VstProcessUnitInfo sameId(3, u"other", false, false, -1);
    EXPECT_TRUE(list.containsUnit(&sameId));
    EXPECT_GE(list.unitCapacity(), 16);
    EXPECT_TRUE(list.reserveUnits(100));
    EXPECT_GE(list.unitCapacity(), 100);

    std::unique_ptr<VstProcessUnitInfoList> copy(VstProcessUnitInfoList::cloneUnits(list));
    EXPECT_EQ(copy->unitCount(), 4);
    EXPECT_EQ(copy->barrierCount(), 0);
    EXPECT_FALSE(copy->equals(list)); // same units, different barrier list
    list.clearBarriers();
    EXPECT_TRUE(copy->equals(list));
    list.addBarrier(x);
}

TEST(VstProcessUnitInfoListTest, EmptyListsAnswerMinusOne)
{
    VstProcessUnitInfoList list;
    EXPECT_EQ(list.indexOfId(1), -1);
    EXPECT_EQ(list.indexOf(nullptr), -1);
    VstProcessUnitInfoLists lists, others;
    EXPECT_TRUE(lists.equals(others));
    Units units;
    others.prefetch.add(&units.a);
    EXPECT_FALSE(lists.equals(others));
}

TEST(VstProcessUnitsListMergerTest, KeepsTheRealtimeOrderWithOneCopyPerBarrierName)
{
    Units units;
    VstProcessUnitInfoList current;
    VstProcessUnitInfo* x = newBarrier(u"X", 4);
    current.addBarrier(x);
    current.add(&units.a);
    current.add(x);
    current.add(&units.b);
    current.add(x);
    current.add(&units.c);

    VstProcessUnitInfoList other;
    other.add(&units.b);
    other.add(&units.c);

    VstProcessUnitsListMerger merger;
    std::unique_ptr<VstProcessUnitInfoList> merged(merger.merge(current, other, 2));
    ASSERT_EQ(merged->unitCount(), 4);
    VstProcessUnitInfo* copy = merged->unitAt(0);
    EXPECT_NE(copy, x);
    EXPECT_EQ(copy->id, -1);
    EXPECT_EQ(copy->threadCount, 2);
    EXPECT_EQ(copy->name, u"X");
    EXPECT_EQ(merged->unitAt(1), &units.b);
    EXPECT_EQ(merged->unitAt(2), copy);
    EXPECT_EQ(merged->unitAt(3), &units.c);
    merged->addBarrier(copy); // as the rebuild of its barrier list does

    VstProcessUnitInfoList none;
    std::unique_ptr<VstProcessUnitInfoList> onlyBarriers(merger.merge(current, none, 1));
    ASSERT_EQ(onlyBarriers->unitCount(), 2);
    EXPECT_TRUE(onlyBarriers->unitAt(0)->isBarrier);
    onlyBarriers->addBarrier(onlyBarriers->unitAt(0));
}

TEST(BarrierProcessCacheTest, OneProcessPerBarrierName)
{
    BarrierProcessCache cache({10, 100, 5});
    cache.clear(); // empty: nothing to delete
    EXPECT_EQ(cache.count(), 0);

    VstProcessUnitInfo first(-1, u"stage 1", true, false, 2);
    VstProcessUnitInfo again(-1, u"stage 1", true, false, 3);
    VstProcessUnitInfo second(-1, u"stage 2", true, false, 2);
    VstMpBarrierProcess* process = cache.getOrCreate(&first);
    EXPECT_EQ(cache.getOrCreate(&again), process);
    EXPECT_NE(cache.getOrCreate(&second), process);
    EXPECT_NE(process->getInfo(), &first); // the process keeps its own description
    EXPECT_EQ(cache.count(), 2);
    cache.clear();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_NE(cache.getOrCreate(&first), nullptr);
}
