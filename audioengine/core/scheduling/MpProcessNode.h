// The process unit's view of its multiprocessing companion.
#pragma once

#include "audioengine/core/scheduling/IVstProcessUnitCallback.h"
#include "audioengine/core/scheduling/VstProcessUnitInfo.h"

#include <cstdint>

namespace Morvellan::AudioEngine {

struct VstProcessUnitInfoLists;

class MpProcessNode
{
public:
    virtual void insertInto(VstProcessUnitInfoLists& lists, Structures::Realtime::IVstList<UnitDependency>& deps) = 0;
    virtual void appendTo(VstProcessUnitInfoLists& lists) = 0;
    virtual int32_t getProcessorIndex() = 0;
    virtual int64_t getId() = 0;
    virtual VstProcessUnitInfo* getInfo() = 0;
    virtual int32_t getThreadCount() = 0;
    virtual bool getInfoFlag() = 0;
    virtual bool isListed(VstProcessUnitInfoLists& lists) = 0;
    virtual bool isPrefetch() = 0;
    virtual void setNeutral(bool neutral) = 0;
    virtual void setThreadCount(int32_t count) = 0;
    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual ~MpProcessNode() = default;
};

} // namespace Morvellan::AudioEngine
