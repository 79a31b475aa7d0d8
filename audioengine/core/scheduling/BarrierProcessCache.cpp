#include "audioengine/core/scheduling/BarrierProcessCache.h"

#include "audioengine/realtime/VstArrayListSimple.h"

#include <memory>

namespace Morvellan::AudioEngine {

VstMpBarrierProcess* BarrierProcessCache::getOrCreate(const VstProcessUnitInfo* info)
{
    if (VstMpBarrierProcess* cached = processes.lookup(info))
        return cached;
    auto process = std::make_unique<VstMpBarrierProcess>(*info, parameters);
    processes.put(process->getInfo(), process.get()); // keyed by the description the process keeps
    return process.release();
}

void BarrierProcessCache::clear()
{
    Structures::Realtime::VstArrayListSimple<VstMpBarrierProcess*> doomed;
    for (VstMpBarrierProcess* process : processes.values())
        doomed.add(process);
    for (VstMpBarrierProcess* process : doomed)
        delete process;
    processes.clear();
}

} // namespace Morvellan::AudioEngine
