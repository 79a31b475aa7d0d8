#include "audioengine/core/scheduling/VstProcessor.h"

#include "audioengine/core/scheduling/VstProcessUnitInfo.h"
#include "foundation/thread/RealtimeClock.h"
#include "foundation/thread/SpinTiming.h"

#include <mutex>

namespace Morvellan::AudioEngine {

namespace {

constexpr uint64_t stealBudgetNanoseconds = 100000;

} // namespace

VstProcessor::VstProcessor(int32_t index, ProcessorKind kind)
    : peers(16)
    , index(index)
    , kind(kind)
{
}

void VstProcessor::addPeers(Structures::Realtime::VstArrayListSimple<VstProcessor*>& list)
{
    for (VstProcessor* peer : list)
        peers.add(peer);
}

int32_t VstProcessor::processCycle(uint32_t cycleSlot, int64_t timestamp)
{
    VstProcessorContext* own = getContext();
    if (!own)
        return 0;
    {
        std::lock_guard<Thread::FSpinLock> guard(lock);
        own->currentCycleSlot.store(cycleSlot, std::memory_order_relaxed);
        own->cyclePosition.store(timestamp, std::memory_order_relaxed);
        own->currentBlock.store(0, std::memory_order_relaxed);
        taken.store(0, std::memory_order_relaxed);
        ownDone = false;
        firstPeer = 0;
    }

    for (;;)
    {
        const int32_t stage = own->currentBlock.load(std::memory_order_relaxed);
        if (stage >= own->blockCount())
            return stage;

        IMpProcessUnit* unit = nullptr;
        if (own->barrierAt(cycleSlot, stage))
        {
            if (!ownDone)
            {
                unit = takeOwn(own);
                if (!unit)
                    ownDone = true;
            }
            if (!unit)
                unit = steal(own);
        }
        if (!unit)
        {
            unit = advanceStage(own);
            if (!unit)
                return 0;
        }

        unit->setProcessorIndex(index);
        VstProcessUnitInfo* info = unit->getInfo();
        if (info && info->isBarrier)
        {
            unit->process(timestamp);
            continue;
        }

        if (takesPreparation(timestamp))
            unit->prepare();
        unit->process(timestamp);

        VstMpBarrierProcess* barrier = own->currentBarrierProcess();
        if (!barrier)
            return 0;
        if (FJobCountSpinBarrier* spin = barrier->getBarrier())
            spin->jobDone();
    }
}

// The first eight cycles spread the units' preparation: the unit at own position p is prepared in the cycles below
// p mod 8.
bool VstProcessor::takesPreparation(int64_t timestamp) const
{
    const double reciprocal = cycleReciprocal ? cycleReciprocal->load(std::memory_order_relaxed) : 0.0;
    const double cycles = static_cast<double>(timestamp) * reciprocal;
    if (!(cycles >= 0.0) || cycles >= 8.0)
        return false;
    const auto n = static_cast<uint64_t>(cycles);
    const auto limit = static_cast<uint64_t>((taken.load(std::memory_order_relaxed) - 1) & 7);
    return n < limit;
}

IMpProcessUnit* VstProcessor::takeOwn(VstProcessorContext* own)
{
    std::lock_guard<Thread::FSpinLock> guard(lock);
    ProcessingBlock* block = own->currentBlockUnits();
    const int32_t next = taken.load(std::memory_order_relaxed);
    if (!block || next >= block->count())
        return nullptr;
    taken.store(next + 1, std::memory_order_relaxed);
    return block->at(next);
}

bool VstProcessor::isCandidate(VstProcessor* peer, int32_t stage, int64_t timestamp, bool locked) const
{
    VstProcessorContext* theirs = peer->getContext();
    if (!theirs || stage >= theirs->blockCount())
        return false;
    ProcessingBlock* block = theirs->blockAt(stage);
    if (!block)
        return false;
    const int32_t n = locked ? block->count() : block->publishedCount();
    if (n <= 0)
        return false;
    const int64_t position = theirs->cyclePosition.load(std::memory_order_relaxed);
    if (position > timestamp)
        return false;
    const int32_t theirStage = theirs->currentBlock.load(std::memory_order_relaxed);
    return theirStage < stage || (theirStage == stage && n > peer->taken.load(std::memory_order_relaxed)) ||
           position < timestamp;
}

IMpProcessUnit* VstProcessor::steal(VstProcessorContext* own)
{
    const int32_t peerTotal = peers.size();
    int32_t i = firstPeer;
    if (i >= peerTotal)
        return nullptr;
    uint64_t deadline = 0;
    bool hasDeadline = false;
    const int32_t stage = own->currentBlock.load(std::memory_order_relaxed);
    const int64_t timestamp = own->cyclePosition.load(std::memory_order_relaxed);

    for (;;)
    {
        VstProcessor* peer = peers.get(i);
        bool candidate = isCandidate(peer, stage, timestamp, false);
        bool busy = false;
        if (candidate)
        {
            if (peer->lock.trylock())
            {
                IMpProcessUnit* unit = nullptr;
                if (isCandidate(peer, stage, timestamp, true))
                    unit = peer->getContext()->blockAt(stage)->pop();
                else
                    candidate = false;
                peer->lock.unlock();
                if (unit)
                {
                    std::lock_guard<Thread::FSpinLock> guard(lock);
                    ProcessingBlock* mine = own->blockAt(stage);
                    if (!mine || !mine->add(unit))
                        failedAppends.fetch_add(1, std::memory_order_relaxed);
                    taken.fetch_add(1, std::memory_order_relaxed);
                    steals.fetch_add(1, std::memory_order_relaxed);
                    return unit;
                }
            }
            else
            {
                busy = true;
            }
        }

        if (!candidate && !busy && i == firstPeer)
        {
            firstPeer = i + 1;
            hasDeadline = false;
            if (firstPeer >= peerTotal)
                return nullptr;
        }
        else
        {
            const uint64_t now = Thread::hostTimeNow();
            if (!hasDeadline)
            {
                deadline = now + Thread::nanosecondsToHostTicks(stealBudgetNanoseconds);
                hasDeadline = true;
            }
            else if (now >= deadline)
            {
                return nullptr;
            }
        }

        if (++i >= peerTotal)
        {
            i = firstPeer;
            Thread::cpuPause();
        }
    }
}

IMpProcessUnit* VstProcessor::advanceStage(VstProcessorContext* own)
{
    std::lock_guard<Thread::FSpinLock> guard(lock);
    IMpProcessUnit* result = nullptr;
    do
    {
        const int32_t stage = own->currentBlock.load(std::memory_order_relaxed);
        if (stage >= own->blockCount())
            return nullptr;
        result = own->barrierAt(own->currentCycleSlot.load(std::memory_order_relaxed), stage);
        own->currentBlock.store(stage + 1, std::memory_order_relaxed);
        taken.store(0, std::memory_order_relaxed);
        ownDone = false;
        firstPeer = 0;
    } while (!result);
    return result;
}

} // namespace Morvellan::AudioEngine
