#include "audioengine/core/scheduling/VstProcessUnitInfoList.h"

namespace Morvellan::AudioEngine {

VstProcessUnitInfoList::~VstProcessUnitInfoList()
{
    barriers.deleteAll();
}

bool VstProcessUnitInfoList::addBarrier(VstProcessUnitInfo* info)
{
    return info && info->isBarrier && barriers.add(info);
}

int32_t VstProcessUnitInfoList::indexOf(const VstProcessUnitInfo* info)
{
    for (int32_t i = 0; i < unitCount(); ++i)
        if (unitAt(i) == info)
            return i;
    return -1;
}

int32_t VstProcessUnitInfoList::indexOfId(int64_t id)
{
    for (int32_t i = 0; i < unitCount(); ++i)
    {
        const VstProcessUnitInfo* info = unitAt(i);
        if (info && static_cast<int64_t>(static_cast<uint32_t>(info->id)) == id)
            return i;
    }
    return -1;
}

void VstProcessUnitInfoList::assignUnits(VstProcessUnitInfoList& other)
{
    if (&other == this)
        return;
    units.clear();
    for (VstProcessUnitInfo* info : other)
        units.add(info);
}

VstProcessUnitInfoList* VstProcessUnitInfoList::cloneUnits(VstProcessUnitInfoList& other)
{
    auto* copy = new VstProcessUnitInfoList;
    copy->assignUnits(other);
    return copy;
}

bool VstProcessUnitInfoList::equals(VstProcessUnitInfoList& other)
{
    if (unitCount() != other.unitCount())
        return false;
    if (!barriers.equals(other.barriers))
        return false;
    for (int32_t i = 0; i < unitCount(); ++i)
        if (!(*unitAt(i) == *other.unitAt(i)))
            return false;
    return true;
}

} // namespace Morvellan::AudioEngine
