// Turns process lists into schedules: barrier descriptions between blocks of units that may run in parallel, how
// many threads meet at each barrier, and the distribution of the units and barrier processes over the processor
// contexts of a standby set.
#pragma once

#include "audioengine/core/scheduling/IMpProcessUnit.h"
#include "audioengine/core/scheduling/VstProcessUnitInfoList.h"
#include "audioengine/core/scheduling/VstProcessUnitsListMerger.h"
#include "audioengine/core/scheduling/VstProcessorContext.h"
#include "audioengine/core/scheduling/VstProcessorPool.h"
#include "audioengine/realtime/VstArrayListSimple.h"

#include <cstdint>
#include <functional>

namespace Morvellan::AudioEngine {

class MpProcessUnit;

// What the engine root supplies to a rebuild of the schedules.
struct ScheduleThreads
{
    int32_t realtimeWorkers = 0; // the device thread comes on top
    int32_t prefetchThreads = 0;
    int32_t catchUpThreads = 0;
    int32_t prefetchCycles = 0;
};

class VstProcessListsUpdateManager
{
public:
    using UnitLookup = std::function<IMpProcessUnit*(int64_t id)>;

    virtual ~VstProcessListsUpdateManager() = default;

    // Appends a barrier "barrier <k>" for n threads, k being the number of barriers the list owns so far.
    virtual bool addBarrierInfo(VstProcessUnitInfoList& list, int32_t n);
    // The insert position directly behind the barrier at position.
    virtual int32_t nextIndex(int32_t position, int32_t threads) { return (void)threads, position + 1; }

    // The barrier list becomes the barriers of the order up to the end barrier; barriers no longer in the order are
    // deleted. False when the barrier list could not take them all (the list must then not be scheduled).
    static bool rebuildBarrierList(VstProcessUnitInfoList& list);
    // The same for the real-time, prefetch and third list, in that order.
    static bool rebuildBarrierLists(VstProcessUnitInfoLists& lists);
    // Threads and blocking waiters of every barrier of the order for n threads; barriers that no thread needs are
    // taken out of the order.
    static void assignBarrierThreadCounts(VstProcessUnitInfoList& list, int32_t n);
    // Every context of the set gets `blocks` empty blocks with room for `capacity` units and one barrier list per
    // cycle slot.
    static bool configureContexts(VstProcessorContextSet& set, int32_t blocks, int32_t capacity, int32_t cycles);
    // Barrier processes per cycle slot and units round-robin (or on their preferred processor) into the contexts,
    // then the job count of every block. Every block of every context is reserved for all units of its stage, so a
    // steal never grows a list on an audio thread. False when storage ran out: the set then misses units and must
    // not be switched in.
    static bool distribute(VstProcessUnitInfoList& list, VstProcessorContextSet& set, int32_t cycles,
                           const UnitLookup& lookup);
    // Where the unit goes in block b; answers the next round-robin position.
    static int32_t placeUnit(VstProcessorContextSet& set, int32_t r, IMpProcessUnit* unit, int32_t block,
                             bool& complete);

    // The rebuild: the units describe themselves into the new lists (in list order, inputs first), the end barriers
    // close them, barriers get their thread counts, the catch-up list is merged from the previous real-time list, and
    // every kind with processors gets its schedule in its standby-A set. False when storage ran out anywhere: the
    // standby sets are then incomplete and must not be switched in; the running schedule stays.
    bool buildSchedules(Structures::Realtime::VstArrayListSimple<MpProcessUnit*>& units, VstProcessUnitInfoLists& lists,
                        VstProcessUnitInfoLists* previous, const ScheduleThreads& threads, VstProcessorPool& pool,
                        const UnitLookup& lookup);

    VstProcessUnitsListMerger& merger() { return listMerger; }

private:
    VstProcessUnitsListMerger listMerger;
};

} // namespace Morvellan::AudioEngine
