// What a processor walks: its units per stage of the schedule and, per cycle slot, the barrier process that ends
// every stage. Contexts come in sets, one context per processor index.
#pragma once

#include "audioengine/core/scheduling/BarrierProcessCache.h"
#include "audioengine/core/scheduling/ProcessingBlock.h"
#include "audioengine/core/scheduling/VstMpBarrierProcess.h"
#include "audioengine/realtime/VstArrayList.h"
#include "audioengine/realtime/VstArrayListSimple.h"
#include "foundation/thread/FixedSizeArray.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Morvellan::AudioEngine {

// Entry b: the barrier process that ends stage b in one cycle slot, or null.
using BlockBarriers = Structures::Realtime::VstArrayListSimple<VstMpBarrierProcess*>;

class IBlockBarriersList
{
public:
    // Unchecked.
    virtual BlockBarriers* at(int32_t index) = 0;

protected:
    ~IBlockBarriersList() = default;
};

// Owns its lists.
class BlockBarriersList : public IBlockBarriersList
{
public:
    BlockBarriersList() = default;
    ~BlockBarriersList() { clear(); }
    BlockBarriersList(const BlockBarriersList&) = delete;
    BlockBarriersList& operator=(const BlockBarriersList&) = delete;

    BlockBarriers* at(int32_t index) override { return lists.get(index); }
    bool add(BlockBarriers* list) { return lists.add(list); }
    bool isEmpty() const { return lists.isEmpty(); }
    int32_t size() const { return lists.size(); }
    void deleteAll() { lists.deleteAll(); }
    // Appends n empty lists of 16 places; false when one could not be taken in.
    bool addLists(int32_t n);
    void clear()
    {
        if (!isEmpty())
            deleteAll();
    }

private:
    Structures::Realtime::VstArrayList<BlockBarriers*> lists;
};

class VstProcessorContextSet;

struct VstProcessorContext
{
    explicit VstProcessorContext(VstProcessorContextSet* owner)
        : owner(owner)
    {
    }

    // Null outside the schedule.
    ProcessingBlock* blockAt(int32_t block) const
    {
        return block >= 0 && block < processingBlocks.size() ? processingBlocks.get(block) : nullptr;
    }
    VstMpBarrierProcess* barrierAt(uint32_t cycleSlot, int32_t block);
    ProcessingBlock* currentBlockUnits() const { return blockAt(currentBlock.load(std::memory_order_relaxed)); }
    VstMpBarrierProcess* currentBarrierProcess()
    {
        return barrierAt(currentCycleSlot.load(std::memory_order_relaxed), currentBlock.load(std::memory_order_relaxed));
    }
    int32_t blockCount() const;

    VstProcessorContextSet* owner;
    Structures::Realtime::VstArrayList<ProcessingBlock*> processingBlocks;
    BlockBarriersList blockBarriers;
    // Written by the owning processor, read by thieves.
    std::atomic<int64_t> cyclePosition{-1};
    std::atomic<int32_t> currentBlock{-1};
    int32_t cycleCount = -1;
    std::atomic<uint32_t> currentCycleSlot{0xFFFFFFFFu};
    VstProcessorContext* self = this;
};

class VstProcessorContextSet
{
public:
    VstProcessorContextSet();
    ~VstProcessorContextSet();
    VstProcessorContextSet(const VstProcessorContextSet&) = delete;
    VstProcessorContextSet& operator=(const VstProcessorContextSet&) = delete;

    // True only when the context array was allocated by this call. Throws "Not enough memory!".
    bool configure(int32_t count, BarrierSpinParameters spinning);
    bool release();
    // Every present context gets `blocks` processing blocks with room for `capacity` units and one barrier list per
    // cycle slot. False when storage ran out (the set is then incomplete and must not be switched in).
    bool configureContexts(int32_t blocks, int32_t capacity, int32_t cycles);
    void clearContexts();
    static void clearContext(VstProcessorContext* context);

    bool hasContext(int32_t index) const { return contexts.get(index) != nullptr; }
    VstProcessorContext* contextAt(int32_t index) const { return contexts.get(index); }
    bool setContextIfEmpty(int32_t index, VstProcessorContext* context) { return contexts.setIfEmpty(index, context); }
    void removeContext(int32_t index);
    int32_t capacity() const { return static_cast<int32_t>(contexts.capacity()); }
    int32_t firstContextIndex() const;

    int32_t blockCount() const { return blocks.load(std::memory_order_acquire); }
    int32_t serialNumber() const { return serial; }
    BarrierProcessCache* barrierCache() const { return cache.get(); }
    Structures::Realtime::FixedSizeArray<VstProcessorContext*>& contextArray() { return contexts; }

private:
    std::atomic<int32_t> blocks{-1};
    int32_t serial;
    std::unique_ptr<BarrierProcessCache> cache;
    Structures::Realtime::FixedSizeArray<VstProcessorContext*> contexts;
};

} // namespace Morvellan::AudioEngine
