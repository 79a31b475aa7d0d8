// One barrier process per barrier name for a processor context set, so rebuilt process lists reuse the barrier
// processes of barriers they had before.
#pragma once

#include "audioengine/core/scheduling/VstMpBarrierProcess.h"
#include "audioengine/core/scheduling/VstProcessUnitInfo.h"
#include "audioengine/realtime/VstHashMap.h"

#include <cstdint>

namespace Morvellan::AudioEngine {

class BarrierProcessCache
{
public:
    explicit BarrierProcessCache(BarrierSpinParameters parameters)
        : parameters(parameters)
    {
    }
    ~BarrierProcessCache() { clear(); }
    BarrierProcessCache(const BarrierProcessCache&) = delete;
    BarrierProcessCache& operator=(const BarrierProcessCache&) = delete;

    // Matched by name.
    VstMpBarrierProcess* getOrCreate(const VstProcessUnitInfo* info);
    // Deletes every cached process.
    void clear();
    int32_t count() { return static_cast<int32_t>(processes.count()); }

private:
    BarrierSpinParameters parameters;
    Structures::Realtime::VstHashMap<const VstProcessUnitInfo*, VstMpBarrierProcess*, VstProcessUnitInfo::NameHashFunc,
                                     VstProcessUnitInfo::NameEqualFunc>
        processes;
};

} // namespace Morvellan::AudioEngine
