// Processor pool: configuration, registration into the three sets of a kind, set switching and peers.
#include "audioengine/core/scheduling/VstProcessorPool.h"

#include <gtest/gtest.h>

using namespace Morvellan::AudioEngine;

namespace {

const VstProcessorPool::SpinningSettings spinning{{{10, 100, 5}, {10, 100, 5}, {10, 100, 5}}};

} // namespace

TEST(VstProcessorPoolTest, ConfiguringTwiceReleasesAndAllocatesAgain)
{
    VstProcessorPool pool;
    EXPECT_TRUE(pool.configure(4, spinning));
    EXPECT_EQ(pool.getMaxProcessors(), 4);
    EXPECT_EQ(pool.activeSet(RealtimeProcessor)->capacity(), 4);
    EXPECT_EQ(pool.activeSet(RealtimeProcessor)->blockCount(), -1);
    EXPECT_FALSE(pool.activeSet(RealtimeProcessor)->configure(4, spinning[0])); // already allocated
    EXPECT_TRUE(pool.configure(6, spinning));
    EXPECT_EQ(pool.standbyBSet(CatchUpProcessor)->capacity(), 6);
    EXPECT_TRUE(pool.release());
    EXPECT_FALSE(pool.isConfigured());
}

TEST(VstProcessorPoolTest, ProcessorsGetAContextInEverySetOfTheirKind)
{
    VstProcessorPool pool;
    pool.configure(4, spinning);
    VstProcessor* processor = pool.createProcessor(2, PrefetchProcessor);
    EXPECT_EQ(pool.processorsOf(PrefetchProcessor).get(2), processor);
    EXPECT_TRUE(pool.activeSet(PrefetchProcessor)->hasContext(2));
    EXPECT_TRUE(pool.standbyASet(PrefetchProcessor)->hasContext(2));
    EXPECT_TRUE(pool.standbyBSet(PrefetchProcessor)->hasContext(2));
    EXPECT_FALSE(pool.activeSet(RealtimeProcessor)->hasContext(2));
    EXPECT_EQ(processor->getContext(), pool.activeSet(PrefetchProcessor)->contextAt(2));
    EXPECT_EQ(pool.activeSet(PrefetchProcessor)->firstContextIndex(), 2);

    VstProcessorContextSet* formerStandby = pool.standbyASet(PrefetchProcessor);
    pool.switchContextSet(PrefetchProcessor, 0);
    EXPECT_EQ(pool.activeSet(PrefetchProcessor), formerStandby);
    EXPECT_EQ(processor->getContext(), formerStandby->contextAt(2));

    VstProcessorContextSet* current = pool.activeSet(PrefetchProcessor);
    processor->setContext(nullptr);
    pool.switchContextSet(PrefetchProcessor, 2); // swaps nothing, re-points only
    EXPECT_EQ(pool.activeSet(PrefetchProcessor), current);
    EXPECT_EQ(processor->getContext(), current->contextAt(2));

    pool.releaseProcessor(processor);
    EXPECT_EQ(pool.processorsOf(PrefetchProcessor).get(2), nullptr);
    EXPECT_FALSE(pool.activeSet(PrefetchProcessor)->hasContext(2));
    EXPECT_EQ(pool.activeSet(PrefetchProcessor)->firstContextIndex(), -1);

    VstProcessor* outside = pool.createProcessor(9, RealtimeProcessor); // beyond the array: not registered
    EXPECT_EQ(outside->getContext(), nullptr);
    pool.releaseProcessor(outside);
}

TEST(VstProcessorPoolTest, PeersAreAllOtherProcessorsInIndexOrder)
{
    VstProcessorPool pool;
    pool.configure(4, spinning);
    VstProcessor* p0 = pool.createProcessor(0, RealtimeProcessor);
    VstProcessor* p1 = pool.createProcessor(1, RealtimeProcessor);
    VstProcessor* p3 = pool.createProcessor(3, RealtimeProcessor);
    VstProcessorPool::updateProcessorPeers(pool.processorsOf(RealtimeProcessor));
    ASSERT_EQ(p0->peerCount(), 2);
    EXPECT_EQ(p0->peerAt(0), p1);
    EXPECT_EQ(p0->peerAt(1), p3);
    ASSERT_EQ(p3->peerCount(), 2);
    EXPECT_EQ(p3->peerAt(0), p0);
    EXPECT_EQ(p3->peerAt(1), p1);
    for (VstProcessor* p : {p0, p1, p3})
        pool.releaseProcessor(p);
}

TEST(VstProcessorPoolTest, ConfiguredContextsHaveBlocksAndBarrierListsPerCycle)
{
    VstProcessorPool pool;
    pool.configure(2, spinning);
    VstProcessor* p0 = pool.createProcessor(0, RealtimeProcessor);
    VstProcessorContextSet* set = pool.standbyASet(RealtimeProcessor);
    EXPECT_TRUE(set->configureContexts(3, 10, 8));
    EXPECT_EQ(set->blockCount(), 3);
    VstProcessorContext* context = set->contextAt(0);
    EXPECT_EQ(context->processingBlocks.size(), 3);
    EXPECT_GE(context->blockAt(2)->capacity(), 10u);
    EXPECT_EQ(context->blockBarriers.size(), 8);
    EXPECT_EQ(context->cycleCount, 8);
    EXPECT_EQ(context->blockAt(3), nullptr);
    EXPECT_EQ(context->barrierAt(8, 0), nullptr);
    pool.clearStandbyA();
    EXPECT_EQ(set->blockCount(), 0);
    EXPECT_EQ(context->processingBlocks.size(), 0);
    EXPECT_EQ(context->cycleCount, 0);
    pool.releaseProcessor(p0);
}
