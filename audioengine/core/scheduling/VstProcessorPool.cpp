#include "audioengine/core/scheduling/VstProcessorPool.h"

#include "audioengine/realtime/VstArrayListSimple.h"

#include <utility>

namespace Morvellan::AudioEngine {

VstProcessorPool::VstProcessorPool()
{
    for (int32_t kind = 0; kind < kindCount; ++kind)
    {
        active[kind] = std::make_unique<VstProcessorContextSet>();
        standbyA[kind] = std::make_unique<VstProcessorContextSet>();
        standbyB[kind] = std::make_unique<VstProcessorContextSet>();
    }
}

VstProcessorPool::~VstProcessorPool()
{
    for (int32_t kind = 0; kind < kindCount; ++kind)
        processors[kind].release();
}

bool VstProcessorPool::configure(int32_t count, const SpinningSettings& spinning)
{
    if (configured)
        release();
    bool ok = true;
    for (int32_t kind = 0; kind < kindCount; ++kind)
    {
        ok = processors[kind].allocate(count) && ok;
        ok = active[kind]->configure(count, spinning[kind]) && ok;
        ok = standbyA[kind]->configure(count, spinning[kind]) && ok;
        ok = standbyB[kind]->configure(count, spinning[kind]) && ok;
    }
    maxProcessors = count;
    configured = true;
    return ok;
}

bool VstProcessorPool::release()
{
    if (configured)
    {
        for (int32_t kind = 0; kind < kindCount; ++kind)
        {
            processors[kind].release();
            active[kind]->release();
            standbyA[kind]->release();
            standbyB[kind]->release();
        }
    }
    maxProcessors = 0;
    configured = false;
    return true;
}

VstProcessor* VstProcessorPool::createProcessor(int32_t index, ProcessorKind kind)
{
    auto* processor = new VstProcessor(index, kind);
    if (processors[kind].setIfEmpty(index, processor))
    {
        for (VstProcessorContextSet* set : {active[kind].get(), standbyA[kind].get(), standbyB[kind].get()})
        {
            auto* context = new VstProcessorContext(set);
            if (!set->setContextIfEmpty(index, context))
                delete context;
        }
        processor->setContext(active[kind]->contextAt(index));
    }
    return processor;
}

void VstProcessorPool::releaseProcessor(VstProcessor* processor)
{
    if (!processor)
        return;
    const ProcessorKind kind = processor->getKind();
    const int32_t index = processor->getIndex();
    if (processors[kind].isAllocated() && processors[kind].get(index) == processor)
    {
        processor->setContext(nullptr);
        active[kind]->removeContext(index);
        standbyA[kind]->removeContext(index);
        standbyB[kind]->removeContext(index);
        processors[kind].removeAt(index);
    }
    delete processor;
}

void VstProcessorPool::switchContextSet(ProcessorKind kind, int32_t mode)
{
    if (mode == 0)
        std::swap(active[kind], standbyA[kind]);
    else if (mode == 1)
        std::swap(active[kind], standbyB[kind]);
    for (VstProcessor* processor : processors[kind])
        if (processor)
            processor->setContext(active[kind]->contextAt(processor->getIndex()));
}

void VstProcessorPool::switchAllContextSets(int32_t mode)
{
    for (int32_t kind = 0; kind < kindCount; ++kind)
        switchContextSet(static_cast<ProcessorKind>(kind), mode);
}

void VstProcessorPool::setSpinningSettings(const SpinningSettings& spinning)
{
    for (int32_t kind = 0; kind < kindCount; ++kind)
    {
        active[kind]->configure(0, spinning[kind]);
        standbyA[kind]->configure(0, spinning[kind]);
        standbyB[kind]->configure(0, spinning[kind]);
    }
}

void VstProcessorPool::clearStandbyA()
{
    for (int32_t kind = 0; kind < kindCount; ++kind)
        standbyA[kind]->clearContexts();
}

void VstProcessorPool::clearActive()
{
    for (int32_t kind = 0; kind < kindCount; ++kind)
        active[kind]->clearContexts();
}

void VstProcessorPool::updateProcessorPeers(Structures::Realtime::FixedSizeArray<VstProcessor*>& processors)
{
    for (VstProcessor* processor : processors)
    {
        if (!processor)
            continue;
        Structures::Realtime::VstArrayListSimple<VstProcessor*> others;
        for (VstProcessor* other : processors)
            if (other && other != processor)
                others.add(other);
        processor->clearPeers();
        processor->addPeers(others);
    }
}

} // namespace Morvellan::AudioEngine
