// The per-thread worker of a processing family. Per stage it runs its own units front to back, then steals units its
// peers have not started, then waits at the stage's barrier with the others. Stolen units stay with the thief, so
// the distribution of work follows the load.
#pragma once

#include "audioengine/core/scheduling/IMpProcessUnit.h"
#include "audioengine/core/scheduling/VstProcessorContext.h"
#include "audioengine/realtime/VstArrayListSimple.h"
#include "foundation/thread/FSpinLock.h"

#include <atomic>
#include <cstdint>

namespace Morvellan::AudioEngine {

enum ProcessorKind : int32_t
{
    RealtimeProcessor = 0,
    PrefetchProcessor = 1,
    CatchUpProcessor = 2,
};

class VstProcessor
{
public:
    VstProcessor(int32_t index, ProcessorKind kind);
    VstProcessor(const VstProcessor&) = delete;
    VstProcessor& operator=(const VstProcessor&) = delete;

    // Real-time. Runs every stage of the cycle; answers the stage count when the cycle completed, 0 when it ended
    // early.
    int32_t processCycle(uint32_t cycleSlot, int64_t timestamp);

    void addPeers(Structures::Realtime::VstArrayListSimple<VstProcessor*>& list);
    void clearPeers() { peers.clear(); }
    int32_t peerCount() const { return peers.size(); }
    VstProcessor* peerAt(int32_t i) const { return peers.get(i); }

    void setContext(VstProcessorContext* newContext) { context.store(newContext, std::memory_order_release); }
    VstProcessorContext* getContext() const { return context.load(std::memory_order_acquire); }
    int32_t getIndex() const { return index; }
    ProcessorKind getKind() const { return kind; }

    // The reciprocal of the frames per cycle of this kind's process context, read at every unit; the whole cycles
    // since timestamp 0 decide whether a unit still gets its preparation call.
    void setCycleReciprocal(const std::atomic<double>* reciprocal) { cycleReciprocal = reciprocal; }

    // Units taken from peers, and steals whose append to the own list failed (lists are reserved so that this stays
    // 0).
    // The lock thieves only try; the owner holds it while it takes from or appends to its own lists.
    Thread::FSpinLock& workLock() { return lock; }

    uint64_t stealCount() const { return steals.load(std::memory_order_relaxed); }
    uint64_t failedStealAppends() const { return failedAppends.load(std::memory_order_relaxed); }

private:
    IMpProcessUnit* takeOwn(VstProcessorContext* own);
    IMpProcessUnit* steal(VstProcessorContext* own);
    IMpProcessUnit* advanceStage(VstProcessorContext* own);
    bool isCandidate(VstProcessor* peer, int32_t stage, int64_t timestamp, bool locked) const;
    bool takesPreparation(int64_t timestamp) const;

    std::atomic<VstProcessorContext*> context{nullptr};
    Thread::FSpinLock lock{"FSpinLock"};
    std::atomic<int32_t> taken{0};
    Structures::Realtime::VstArrayListSimple<VstProcessor*> peers;
    int32_t firstPeer = 0;
    int32_t index;
    bool ownDone = false;
    ProcessorKind kind;
    const std::atomic<double>* cycleReciprocal = nullptr;
    std::atomic<uint64_t> steals{0};
    std::atomic<uint64_t> failedAppends{0};
};

} // namespace Morvellan::AudioEngine
