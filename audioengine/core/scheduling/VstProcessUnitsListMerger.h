// Makes the catch-up process list: the units of the new prefetch list in the order of the previous real-time list,
// with that list's barriers between them.
#pragma once

#include "audioengine/core/scheduling/VstProcessUnitInfoList.h"

#include <cstdint>

namespace Morvellan::AudioEngine {

class VstProcessUnitsListMerger
{
public:
    virtual ~VstProcessUnitsListMerger() = default;

    // A new list owned by the caller. Every barrier name is represented by one new description carrying threadCount;
    // the caller rebuilds the result's barrier list, which makes the result own those copies.
    virtual VstProcessUnitInfoList* merge(VstProcessUnitInfoList& current, VstProcessUnitInfoList& other,
                                          int32_t threadCount);
};

} // namespace Morvellan::AudioEngine
