#include "audioengine/core/scheduling/VstProcessUnitInfo.h"

#include <utility>

namespace Morvellan::AudioEngine {

VstProcessUnitInfo::VstProcessUnitInfo(int32_t id, std::u16string name, bool isBarrier, bool isEnd,
                                       int32_t threadCount)
    : id(id)
    , name(std::move(name))
    , isBarrier(isBarrier)
    , isEnd(isEnd)
    , threadCount(threadCount)
    , nameHash(hashName(this->name))
{
}

VstProcessUnitInfo* VstProcessUnitInfo::cloneWithName(const std::u16string& newName) const
{
    auto* copy = new VstProcessUnitInfo(-1, newName, isBarrier, isEnd, threadCount);
    copy->blockingWaiters = blockingWaiters;
    copy->processorIndex = processorIndex;
    return copy;
}

bool VstProcessUnitInfo::operator==(const VstProcessUnitInfo& other) const
{
    return processorIndex == other.processorIndex && threadCount == other.threadCount &&
           blockingWaiters == other.blockingWaiters && nameHash == other.nameHash;
}

} // namespace Morvellan::AudioEngine
