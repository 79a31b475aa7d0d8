// How a multiprocessing unit reaches its process unit: the process unit implements this (the graph side).
#pragma once

#include "audioengine/realtime/IVstList.h"

#include <cstdint>

namespace Morvellan::AudioEngine {

class MeteringNode;
class ProcessContext;
struct VstProcessUnitInfoLists;

// A unit this unit reads from; the flag tells whether the dependency orders the processing.
struct UnitDependency
{
    int64_t id = 0;
    bool flag = false;
    bool operator==(const UnitDependency& other) const { return id == other.id && flag == other.flag; }
};

class IVstProcessUnitCallback
{
public:
    virtual ~IVstProcessUnitCallback() = default;
    // When the unit is not yet listed its input units insert themselves first, then the unit inserts its own
    // description.
    virtual void insertIntoProcessLists(VstProcessUnitInfoLists& lists) = 0;
    virtual void addMeters(MeteringNode* node) = 0;
    virtual bool allowsPrefetch() = 0;
    virtual bool needsRealtime() = 0;
    virtual Structures::Realtime::IVstList<UnitDependency>& getDependencies() = 0;
    virtual void prepare() = 0;
    virtual bool process() = 0;
    virtual void setProcessContext(ProcessContext* context) = 0;
};

} // namespace Morvellan::AudioEngine
