// The processor's work loop: own units, stealing within the time budget, stage barriers, preparation calls.
#include "audioengine/core/scheduling/VstProcessorPool.h"
#include "foundation/thread/RealtimeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

using namespace Morvellan::AudioEngine;

namespace {

const VstProcessorPool::SpinningSettings spinning{{{10, 100, 5}, {10, 100, 5}, {10, 100, 5}}};

struct RecordingUnit : IMpProcessUnit
{
    explicit RecordingUnit(int32_t id)
        : info(id, u"unit", false, false, -1)
    {
    }
    VstProcessUnitInfo* getInfo() override { return &info; }
    void prepare() override { ++prepared; }
    bool process(int64_t) override
    {
        ++processed;
        return true;
    }
    int32_t getProcessorIndex() override { return processorIndex; }
    void setProcessorIndex(int32_t index) override { processorIndex = index; }

    VstProcessUnitInfo info;
    int prepared = 0;
    int processed = 0;
    int32_t processorIndex = -1;
};

// A pool of real-time processors with one stage, ended by a barrier that nobody waits at (thread count 1).
struct OneStage
{
    explicit OneStage(int32_t processorCount)
        : barrierInfo(-1, u"stage end", true, false, 1)
        , barrier(barrierInfo, spinning[0])
    {
        pool.configure(processorCount, spinning);
        for (int32_t i = 0; i < processorCount; ++i)
            processors.push_back(pool.createProcessor(i, RealtimeProcessor));
        VstProcessorPool::updateProcessorPeers(pool.processorsOf(RealtimeProcessor));
        pool.activeSet(RealtimeProcessor)->configureContexts(1, 16, 1);
        for (VstProcessor* processor : processors)
        {
            processor->getContext()->blockBarriers.at(0)->add(&barrier);
            processor->setCycleReciprocal(&reciprocal);
        }
    }
    ~OneStage()
    {
        for (VstProcessor* processor : processors)
            pool.releaseProcessor(processor);
    }

    ProcessingBlock* stage(int32_t processor) { return processors[processor]->getContext()->blockAt(0); }

    VstProcessorPool pool;
    std::vector<VstProcessor*> processors;
    VstProcessUnitInfo barrierInfo;
    VstMpBarrierProcess barrier;
    std::atomic<double> reciprocal{1.0 / 64};
};

} // namespace

TEST(VstProcessorTest, OwnUnitsArePreparedOnlyInTheFirstCyclesBelowTheirPosition)
{
    OneStage setup(1);
    std::vector<std::unique_ptr<RecordingUnit>> units;
    for (int32_t i = 0; i < 5; ++i)
    {
        units.push_back(std::make_unique<RecordingUnit>(i));
        setup.stage(0)->add(units.back().get());
    }
    VstProcessor* processor = setup.processors[0];
    EXPECT_EQ(processor->processCycle(0, 0), 1);
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(units[i]->processed, 1);
        EXPECT_EQ(units[i]->processorIndex, 0);
    }
    EXPECT_EQ(units[3]->prepared, 1); // position 3 at timestamp 0
    EXPECT_EQ(units[0]->prepared, 0);

    for (int64_t cycle = 1; cycle < 12; ++cycle)
        processor->processCycle(0, cycle * 64);
    EXPECT_EQ(units[3]->prepared, 3); // cycles 0, 1 and 2
    EXPECT_EQ(units[4]->prepared, 4);
    EXPECT_EQ(units[4]->processed, 12);
    EXPECT_EQ(setup.barrier.getProcessorIndex(), 0);
}

TEST(VstProcessorTest, AProcessorWithoutOwnWorkStealsFromAPeerBehindIt)
{
    OneStage setup(2);
    RecordingUnit a(1), b(2);
    setup.stage(1)->add(&a);
    setup.stage(1)->add(&b);
    // Processor 1 has not started this cycle: its units can be taken, from the back.
    EXPECT_EQ(setup.processors[0]->processCycle(0, 0), 1);
    EXPECT_EQ(a.processed, 1);
    EXPECT_EQ(b.processed, 1);
    EXPECT_EQ(setup.processors[0]->stealCount(), 2u);
    EXPECT_EQ(setup.stage(1)->count(), 0);
    EXPECT_EQ(setup.stage(0)->count(), 2); // stolen units stay with the thief
    EXPECT_EQ(setup.stage(0)->at(0), &b);
    EXPECT_EQ(setup.processors[0]->failedStealAppends(), 0u);
}

TEST(VstProcessorTest, APeerAheadInTimeIsNotRobbed)
{
    OneStage setup(2);
    RecordingUnit a(1);
    setup.stage(1)->add(&a);
    setup.processors[1]->getContext()->cyclePosition.store(64);
    EXPECT_EQ(setup.processors[0]->processCycle(0, 0), 1);
    EXPECT_EQ(a.processed, 0);
}

TEST(VstProcessorTest, ABusyPeerIsGivenUpAfterTheStealingBudget)
{
    OneStage setup(2);
    RecordingUnit a(1);
    setup.stage(1)->add(&a);
    std::lock_guard<Morvellan::Thread::FSpinLock> busy(setup.processors[1]->workLock());
    const uint64_t start = Morvellan::Thread::nowNanoseconds();
    EXPECT_EQ(setup.processors[0]->processCycle(0, 0), 1); // reached and passed the stage barrier
    const uint64_t elapsed = Morvellan::Thread::nowNanoseconds() - start;
    EXPECT_GE(elapsed, 100000u);
    EXPECT_LT(elapsed, 50000000u);
    EXPECT_EQ(a.processed, 0);
}

TEST(VstProcessorTest, WithoutContextOrStagesACycleReturnsAtOnce)
{
    VstProcessor lonely(0, RealtimeProcessor);
    EXPECT_EQ(lonely.processCycle(0, 0), 0);
    OneStage setup(1);
    setup.pool.activeSet(RealtimeProcessor)->clearContexts();
    EXPECT_EQ(setup.processors[0]->processCycle(0, 0), 0);
}
