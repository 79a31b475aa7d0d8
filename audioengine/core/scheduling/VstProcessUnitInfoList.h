// A process list: unit and barrier descriptions in processing order. The list owns the barrier descriptions it has
// taken into its barrier list; unit descriptions belong to their multiprocessing units.
#pragma once

#include "audioengine/core/scheduling/VstProcessUnitInfo.h"
#include "audioengine/realtime/VstArrayList.h"
#include "audioengine/realtime/VstHashedArrayList.h"

#include <cstdint>

namespace Morvellan::AudioEngine {

class VstProcessUnitInfoList
{
public:
    using Units = Structures::Realtime::VstHashedArrayList<long, VstProcessUnitInfo*, ProcessUnitInfoHash>;
    using Barriers = Structures::Realtime::VstArrayList<VstProcessUnitInfo*>;

    VstProcessUnitInfoList() = default;
    ~VstProcessUnitInfoList();
    VstProcessUnitInfoList(const VstProcessUnitInfoList&) = delete;
    VstProcessUnitInfoList& operator=(const VstProcessUnitInfoList&) = delete;

    // False for a description that is not a barrier, or when the list cannot grow.
    bool addBarrier(VstProcessUnitInfo* info);
    int32_t barrierCount() const { return barriers.size(); }
    // Empties the barrier list without deleting anything.
    void clearBarriers() { barriers.clear(); }
    Barriers& barrierList() { return barriers; }

    bool add(VstProcessUnitInfo* info) { return units.add(info); }
    bool insertAt(int32_t index, VstProcessUnitInfo* info)
    {
        return units.insert(static_cast<uint64_t>(index), info);
    }
    int32_t unitCount() { return static_cast<int32_t>(units.count()); }
    // Unchecked: callers stay below unitCount.
    VstProcessUnitInfo* unitAt(int32_t index) { return units.at(static_cast<uint64_t>(index)); }
    int32_t unitCapacity() { return static_cast<int32_t>(units.list().capacity()); }
    // Grows the unit list so that the given number of descriptions fit without reallocating.
    bool reserveUnits(int32_t count) { return units.reserve(static_cast<uint64_t>(count)); }

    // −1 when absent.
    int32_t indexOf(const VstProcessUnitInfo* info);
    int32_t indexOfId(int64_t id);
    bool containsUnit(VstProcessUnitInfo* info) { return units.contains(info); }

    bool removeAt(int32_t index) { return units.removeAt(static_cast<uint64_t>(index)); }
    bool remove(VstProcessUnitInfo* info) { return units.remove(info); }
    void clear() { units.clear(); }
    void deleteAll() { units.deleteAll(); }

    void assignUnits(VstProcessUnitInfoList& other);
    // A new list with other's descriptions in order and no barriers.
    static VstProcessUnitInfoList* cloneUnits(VstProcessUnitInfoList& other);
    bool equals(VstProcessUnitInfoList& other);

    Structures::Realtime::VstListIterator<VstProcessUnitInfo*> begin() { return units.begin(); }
    Structures::Realtime::VstListIterator<VstProcessUnitInfo*> end() { return units.end(); }

private:
    Barriers barriers{16};
    Units units;
};

// The real-time, prefetch and third process lists of one rebuild.
struct VstProcessUnitInfoLists
{
    VstProcessUnitInfoList realtime;
    VstProcessUnitInfoList prefetch;
    VstProcessUnitInfoList third;

    bool equals(VstProcessUnitInfoLists& other)
    {
        return realtime.equals(other.realtime) && prefetch.equals(other.prefetch) && third.equals(other.third);
    }

    void clearBarriers()
    {
        third.clearBarriers();
        prefetch.clearBarriers();
        realtime.clearBarriers();
    }
};

} // namespace Morvellan::AudioEngine
