// Multiprocessing units: the registry, processing through the callback, prefetch classification and insertion into
// a process list.
#include "audioengine/core/scheduling/MpProcessUnit.h"
#include "audioengine/base/EngineContext.h"
#include "audioengine/core/threads/ProcessContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Morvellan::AudioEngine;
using Morvellan::Structures::Realtime::VstArrayListSimple;

namespace {

struct Callback : IVstProcessUnitCallback
{
    void insertIntoProcessLists(VstProcessUnitInfoLists&) override { ++inserted; }
    void addMeters(MeteringNode*) override {}
    bool allowsPrefetch() override { return allows; }
    bool needsRealtime() override { return realtime; }
    VstArrayListSimple<UnitDependency>& getDependencies() override { return dependencies; }
    void prepare() override { ++prepared; }
    bool process() override
    {
        ++processed;
        return true;
    }
    void setProcessContext(ProcessContext* context) override { lastContext = context; }

    bool allows = true;
    bool realtime = false;
    VstArrayListSimple<UnitDependency> dependencies;
    int inserted = 0;
    int prepared = 0;
    int processed = 0;
    ProcessContext* lastContext = nullptr;
};

} // namespace

TEST(MpProcessUnitTest, TheRegistryRefusesASecondUnitForAnIdAndIgnoresUnknownNodes)
{
    MpProcessUnitRegistry registry;
    Callback callback;
    MpProcessNode* node = registry.createMpProcessNode(5, &callback, u"five");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getId(), 5);
    EXPECT_EQ(node->getThreadCount(), -1);
    EXPECT_FALSE(node->getInfoFlag());
    EXPECT_EQ(registry.createMpProcessNode(5, &callback, u"again"), nullptr);
    EXPECT_EQ(registry.findMpProcessUnit(5)->getName(), u"five");
    EXPECT_EQ(registry.createMpProcessNode(6, &callback, static_cast<VstProcessUnitInfo*>(nullptr)), nullptr);

    registry.destroyMpProcessNode(nullptr);
    MpProcessUnitRegistry other;
    MpProcessNode* stranger = other.createMpProcessNode(7, &callback, u"seven");
    registry.destroyMpProcessNode(stranger); // not registered here
    EXPECT_EQ(registry.count(), 1);
    registry.destroyMpProcessNode(node);
    EXPECT_EQ(registry.findMpProcessUnit(5), nullptr);
    EXPECT_EQ(registry.count(), 0);
}

TEST(MpProcessUnitTest, ADisabledUnitIsNotProcessed)
{
    MpProcessUnitRegistry registry;
    Callback callback;
    registry.createMpProcessNode(1, &callback, u"one");
    MpProcessUnit* unit = registry.findMpProcessUnit(1);
    unit->prepare();
    EXPECT_TRUE(unit->process(0));
    unit->disable();
    EXPECT_FALSE(unit->process(0));
    EXPECT_EQ(callback.processed, 1);
    EXPECT_EQ(callback.prepared, 1);
    unit->enable();
    EXPECT_TRUE(unit->process(64));
    auto* context = reinterpret_cast<ProcessContext*>(&callback); // any address: only passed along
    unit->setProcessContext(context);
    EXPECT_EQ(callback.lastContext, context);
    EXPECT_EQ(unit->getProcessContext(), context);
}

TEST(MpProcessUnitTest, ADependencyThatRefusesPrefetchKeepsTheUnitInRealtime)
{
    MpProcessUnitRegistry registry;
    Callback dependencyCallback, unitCallback, otherCallback;
    dependencyCallback.realtime = true;
    unitCallback.dependencies.add({1, true});
    unitCallback.dependencies.add({3, true});
    registry.createMpProcessNode(1, &dependencyCallback, u"needs real time");
    registry.createMpProcessNode(2, &unitCallback, u"unit");
    registry.createMpProcessNode(3, &otherCallback, u"other dependency");
    MpProcessUnitList toRealtime, toPrefetch, decided;
    EXPECT_FALSE(registry.classifyForPrefetch(registry.findMpProcessUnit(2), true, toRealtime, toPrefetch, decided));
    // Both dependencies were classified, also the one after the refusal.
    EXPECT_TRUE(decided.contains(registry.findMpProcessUnit(1)));
    EXPECT_TRUE(toPrefetch.contains(registry.findMpProcessUnit(3)));
    EXPECT_TRUE(decided.contains(registry.findMpProcessUnit(2)));

    // Already decided: not classified again, answers its current mode.
    EXPECT_FALSE(registry.classifyForPrefetch(registry.findMpProcessUnit(2), true, toRealtime, toPrefetch, decided));
    EXPECT_EQ(decided.size(), 2);
}

TEST(MpProcessUnitTest, NeutralUnitsReportWhatIsAllowedAndPrefetchUnitsGoBack)
{
    MpProcessUnitRegistry registry;
    Callback neutralCallback, prefetchCallback;
    neutralCallback.allows = false;
    registry.createMpProcessNode(1, &neutralCallback, u"neutral");
    registry.createMpProcessNode(2, &prefetchCallback, u"prefetch");
    registry.findMpProcessUnit(1)->setNeutral(true);
    MpProcessUnit* prefetch = registry.findMpProcessUnit(2);
    prefetch->setPrefetch(true);
    MpProcessUnitList toRealtime, toPrefetch, decided;
    EXPECT_TRUE(registry.classifyForPrefetch(registry.findMpProcessUnit(1), true, toRealtime, toPrefetch, decided));
    EXPECT_TRUE(decided.contains(registry.findMpProcessUnit(1)));
    EXPECT_FALSE(registry.classifyForPrefetch(prefetch, false, toRealtime, toPrefetch, decided));
    EXPECT_TRUE(toRealtime.contains(prefetch));
    EXPECT_FALSE(registry.classifyForPrefetch(nullptr, true, toRealtime, toPrefetch, decided));
}

TEST(MpProcessUnitTest, InsertionGoesBehindTheLastBarrierAfterADependencyOrCompletesTheList)
{
    MpProcessUnitRegistry registry;
    VstProcessListsUpdateManager manager;
    Callback callbacks[4];
    for (int64_t id = 1; id <= 4; ++id)
        registry.createMpProcessNode(id, &callbacks[id - 1], u"unit");
    auto info = [&](int64_t id) { return registry.findMpProcessUnit(id)->getInfo(); };
    VstProcessUnitInfoList list;
    VstArrayListSimple<UnitDependency> none;
    MpProcessUnit::insertInfo(list, info(1), false, none, registry, true, 2, manager);
    EXPECT_EQ(list.unitAt(0), info(1));

    // Unit 2 depends on unit 1, which stands at the end: a barrier completes the list first.
    VstArrayListSimple<UnitDependency> onOne;
    onOne.add({1, true});
    MpProcessUnit::insertInfo(list, info(2), false, onOne, registry, true, 2, manager);
    ASSERT_EQ(list.unitCount(), 3);
    EXPECT_TRUE(list.unitAt(1)->isBarrier);
    EXPECT_EQ(list.unitAt(1)->threadCount, 2);
    EXPECT_EQ(list.unitAt(2), info(2));

    // Unit 3 also depends on unit 1 only: it goes directly behind the barrier after unit 1.
    MpProcessUnit::insertInfo(list, info(3), false, onOne, registry, true, 2, manager);
    EXPECT_EQ(list.unitAt(2), info(3));
    // Unit 4 has an unordered dependency only: it goes to the front.
    VstArrayListSimple<UnitDependency> loose;
    loose.add({2, false});
    MpProcessUnit::insertInfo(list, info(4), false, loose, registry, true, 2, manager);
    EXPECT_EQ(list.unitAt(0), info(4));

    VstProcessUnitInfoLists lists;
    lists.realtime.assignUnits(list);
    EXPECT_TRUE(registry.findMpProcessUnit(3)->isListed(lists));
    registry.findMpProcessUnit(3)->setPrefetch(true);
    EXPECT_FALSE(registry.findMpProcessUnit(3)->isListed(lists));
    lists.realtime.clear();

    // Without multiprocessing the description is appended.
    VstProcessUnitInfoList plain;
    plain.add(info(1));
    MpProcessUnit::insertInfo(plain, info(2), false, onOne, registry, false, 2, manager);
    EXPECT_EQ(plain.unitCount(), 2);
    EXPECT_EQ(plain.unitAt(1), info(2));
}

TEST(MpProcessUnitTest, WithoutARunningEngineNothingIsInserted)
{
    MpProcessUnitRegistry registry;
    Callback callback;
    registry.createMpProcessNode(1, &callback, u"unit");
    VstProcessUnitInfoLists lists;
    VstArrayListSimple<UnitDependency> none;
    registry.findMpProcessUnit(1)->insertInto(lists, none);
    EXPECT_EQ(lists.realtime.unitCount(), 0);
    MpProcessUnitRegistry::describeInto(registry.findMpProcessUnit(1), lists);
    EXPECT_EQ(callback.inserted, 1);
}

namespace Morvellan::AudioEngine {
namespace {

TEST(MpProcessUnitTest, PrefetchContextFollowsTheUnitsCurrentContext)
{
    SequencerEngine engine;
    RealtimeContext realtime(&engine);
    PrefetchContext prefetch(&engine);
    MpProcessUnitRegistry registry(&realtime);
    Callback callback;
    registry.createMpProcessNode(1, &callback, u"unit");
    MpProcessUnit* unit = registry.findMpProcessUnit(1);
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(isInPrefetchContext(unit));
    unit->setProcessContext(&prefetch);
    EXPECT_TRUE(isInPrefetchContext(unit));
    unit->setProcessContext(nullptr);
    EXPECT_FALSE(isInPrefetchContext(unit));
    EXPECT_FALSE(isInPrefetchContext(nullptr));
}

} // namespace
} // namespace Morvellan::AudioEngine
