#include "audioengine/core/scheduling/VstProcessUnitsListMerger.h"

#include "audioengine/realtime/VstHashMap.h"

#include <memory>
#include <unordered_set>

namespace Morvellan::AudioEngine {

VstProcessUnitInfoList* VstProcessUnitsListMerger::merge(VstProcessUnitInfoList& current,
                                                          VstProcessUnitInfoList& other, int32_t threadCount)
{
    auto result = std::make_unique<VstProcessUnitInfoList>();

    std::unordered_set<int32_t> ids;
    for (VstProcessUnitInfo* info : other)
        if (info && !info->isBarrier)
            ids.insert(info->id);

    Structures::Realtime::VstHashMap<std::size_t, VstProcessUnitInfo*> copies;
    for (VstProcessUnitInfo* info : current)
    {
        if (!info)
            continue;
        if (info->isBarrier)
        {
            VstProcessUnitInfo* copy = copies.lookup(info->nameHash);
            if (!copy)
            {
                copy = info->cloneWithName(info->name);
                copy->threadCount = threadCount;
                copies.put(info->nameHash, copy);
            }
            result->add(copy);
        }
        else if (ids.count(info->id) != 0)
        {
            result->add(info);
        }
    }
    return result.release();
}

} // namespace Morvellan::AudioEngine
