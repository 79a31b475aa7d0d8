#include "audioengine/core/scheduling/VstProcessorContext.h"

#include <atomic>

namespace Morvellan::AudioEngine {

namespace {

std::atomic<int32_t> nextSerial{0};

} // namespace

bool BlockBarriersList::addLists(int32_t n)
{
    bool complete = true;
    for (int32_t i = 0; i < n; ++i)
    {
        auto* list = new BlockBarriers(16);
        if (!lists.add(list))
        {
            delete list;
            complete = false;
        }
    }
    return complete;
}

VstMpBarrierProcess* VstProcessorContext::barrierAt(uint32_t cycleSlot, int32_t block)
{
    if (cycleSlot >= static_cast<uint32_t>(blockBarriers.size()) || block < 0)
        return nullptr;
    BlockBarriers* barriers = blockBarriers.at(static_cast<int32_t>(cycleSlot));
    return barriers && block < barriers->size() ? barriers->get(block) : nullptr;
}

int32_t VstProcessorContext::blockCount() const
{
    return owner ? owner->blockCount() : 0;
}

VstProcessorContextSet::VstProcessorContextSet()
    : serial(nextSerial.fetch_add(1))
{
}

VstProcessorContextSet::~VstProcessorContextSet()
{
    release();
}

bool VstProcessorContextSet::configure(int32_t count, BarrierSpinParameters spinning)
{
    cache = std::make_unique<BarrierProcessCache>(spinning);
    if (count == 0 || contexts.isAllocated())
        return false;
    return contexts.allocate(count);
}

bool VstProcessorContextSet::release()
{
    cache.reset();
    if (contexts.isAllocated())
    {
        for (int32_t i = 0; i < capacity(); ++i)
            removeContext(i);
        contexts.release();
    }
    return true;
}

bool VstProcessorContextSet::configureContexts(int32_t blockTotal, int32_t unitCapacity, int32_t cycles)
{
    blocks.store(blockTotal, std::memory_order_release);
    bool complete = true;
    for (VstProcessorContext* context : contexts)
    {
        if (!context)
            continue;
        clearContext(context);
        context->cycleCount = cycles;
        if (blockTotal <= 0)
            continue;
        complete = context->processingBlocks.reserve(static_cast<uint64_t>(blockTotal)) && complete;
        for (int32_t b = 0; b < blockTotal; ++b)
        {
            auto* block = new ProcessingBlock(static_cast<uint64_t>(unitCapacity));
            if (block->capacity() < static_cast<uint64_t>(unitCapacity) || !context->processingBlocks.add(block))
            {
                delete block;
                complete = false;
            }
        }
        complete = context->blockBarriers.addLists(cycles) && complete;
    }
    return complete;
}

void VstProcessorContextSet::clearContexts()
{
    blocks.store(0, std::memory_order_release);
    for (VstProcessorContext* context : contexts)
        if (context)
            clearContext(context);
}

void VstProcessorContextSet::clearContext(VstProcessorContext* context)
{
    context->processingBlocks.deleteAll();
    context->blockBarriers.clear();
    context->cycleCount = 0;
}

void VstProcessorContextSet::removeContext(int32_t index)
{
    VstProcessorContext* context = contexts.get(index);
    if (!context)
        return;
    contexts.removeAt(index);
    clearContext(context);
    delete context;
}

int32_t VstProcessorContextSet::firstContextIndex() const
{
    for (int32_t i = 0; i < capacity(); ++i)
        if (contexts.get(i))
            return i;
    return -1;
}

} // namespace Morvellan::AudioEngine
