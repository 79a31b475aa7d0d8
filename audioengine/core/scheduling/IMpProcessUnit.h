// The scheduler's view of anything in a process list: a multiprocessing unit or a barrier process.
#pragma once

#include <cstdint>

namespace Morvellan::AudioEngine {

struct VstProcessUnitInfo;

class IMpProcessUnit
{
public:
    virtual ~IMpProcessUnit() = default;
    virtual VstProcessUnitInfo* getInfo() = 0;
    // Cycle preparation, before the first process of a cycle.
    virtual void prepare() = 0;
    virtual bool process(int64_t timestamp) = 0;
    virtual int32_t getProcessorIndex() = 0;
    virtual void setProcessorIndex(int32_t index) = 0;
};

} // namespace Morvellan::AudioEngine
