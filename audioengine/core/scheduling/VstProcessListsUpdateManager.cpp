#include "audioengine/core/scheduling/VstProcessListsUpdateManager.h"

#include "audioengine/core/scheduling/BarrierProcessCache.h"
#include "audioengine/core/scheduling/MpProcessUnit.h"
#include "audioengine/realtime/VstArrayListSimple.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Morvellan::AudioEngine {

namespace {

std::u16string barrierName(int32_t number)
{
    std::u16string name = u"barrier ";
    for (char digit : std::to_string(number))
        name.push_back(static_cast<char16_t>(digit));
    return name;
}

// Appends, keeping track of whether everything fitted.
template <typename List, typename T>
void append(List& list, T element, bool& complete)
{
    if (!list.add(element))
        complete = false;
}

} // namespace

bool VstProcessListsUpdateManager::addBarrierInfo(VstProcessUnitInfoList& list, int32_t n)
{
    auto info = std::make_unique<VstProcessUnitInfo>(-1, barrierName(list.barrierCount()), true, false, n);
    if (!list.addBarrier(info.get()))
        return false;
    VstProcessUnitInfo* owned = info.release();
    return list.add(owned);
}

bool VstProcessListsUpdateManager::rebuildBarrierList(VstProcessUnitInfoList& list)
{
    std::unique_ptr<VstProcessUnitInfoList::Barriers> stale(list.barrierList().clone());
    if (!stale)
        return false;
    bool complete = true;
    if (list.unitCount() > 0)
    {
        list.clearBarriers();
        complete = list.barrierList().reserve(stale->count());
        const VstProcessUnitInfo* last = nullptr;
        for (int32_t i = 0; i < list.unitCount(); ++i)
        {
            VstProcessUnitInfo* info = list.unitAt(i);
            if (!info || !info->isBarrier)
                continue;
            if (info->isEnd)
            {
                append(list.barrierList(), info, complete);
                stale->remove(info);
                break;
            }
            if (info != last)
            {
                append(list.barrierList(), info, complete);
                stale->remove(info);
                last = info;
            }
        }
    }
    // What no longer stands in the order is no longer scheduled. On a failed append the info stays in stale only
    // when it is not also in the order.
    for (VstProcessUnitInfo* info : *stale)
        if (info && list.indexOf(info) < 0)
            delete info;
    stale->clear();
    return complete;
}

bool VstProcessListsUpdateManager::rebuildBarrierLists(VstProcessUnitInfoLists& lists)
{
    const bool realtime = rebuildBarrierList(lists.realtime);
    const bool prefetch = rebuildBarrierList(lists.prefetch);
    const bool third = rebuildBarrierList(lists.third);
    return realtime && prefetch && third;
}

void VstProcessListsUpdateManager::assignBarrierThreadCounts(VstProcessUnitInfoList& list, int32_t n)
{
    Structures::Realtime::VstArrayListSimple<VstProcessUnitInfo*> barriers;
    Structures::Realtime::VstArrayListSimple<int32_t> sizes;
    int32_t size = 0;
    for (int32_t i = 0; i < list.unitCount(); ++i)
    {
        VstProcessUnitInfo* info = list.unitAt(i);
        if (!info)
            continue;
        if (info->isBarrier)
        {
            barriers.add(info);
            sizes.add(size);
            size = 0;
        }
        else
        {
            ++size;
        }
    }
    if (size > 0)
        sizes.add(size);

    const int32_t positions = sizes.size();
    for (int32_t k = 0; k < barriers.size(); ++k)
    {
        VstProcessUnitInfo* barrier = barriers.get(k);
        if (barrier->isEnd)
        {
            barrier->threadCount = n;
            barrier->blockingWaiters = n;
            continue;
        }
        int32_t threads = 0;
        int32_t blocking = 0;
        if (k == 0)
        {
            threads = n;
        }
        else if (k < positions - 1)
        {
            const int32_t here = sizes.get(k);
            const int32_t next = sizes.get(k + 1);
            threads = next == 0 ? 0 : std::min(std::max(here, next), n);
            blocking = std::min(std::max(std::min(next, n) - here, 0), n);
        }
        barrier->threadCount = threads;
        barrier->blockingWaiters = blocking;
    }

    for (int32_t i = list.unitCount() - 1; i >= 0; --i)
    {
        VstProcessUnitInfo* info = list.unitAt(i);
        if (info && info->isBarrier && !info->isEnd && info->threadCount == 0)
            list.removeAt(i);
    }
}

bool VstProcessListsUpdateManager::configureContexts(VstProcessorContextSet& set, int32_t blocks, int32_t capacity,
                                                     int32_t cycles)
{
    return set.configureContexts(blocks, capacity, cycles);
}

int32_t VstProcessListsUpdateManager::placeUnit(VstProcessorContextSet& set, int32_t r, IMpProcessUnit* unit,
                                                int32_t block, bool& complete)
{
    const int32_t preferred = unit->getProcessorIndex();
    if (VstProcessorContext* context = set.contextAt(preferred))
    {
        const bool before = block == 0 || context->barrierAt(0, block - 1) != nullptr;
        if (before && context->barrierAt(0, block) != nullptr)
        {
            ProcessingBlock* units = context->blockAt(block);
            if (!units || !units->add(unit))
                complete = false;
            return r;
        }
    }

    VstProcessorContext* target = set.contextAt(r);
    ProcessingBlock* units = target ? target->blockAt(block) : nullptr;
    if (!units || !units->add(unit))
        complete = false;

    const int32_t slots = set.capacity();
    if (set.firstContextIndex() < 0)
        return -1;
    for (int32_t step = 1; step <= slots; ++step)
    {
        const int32_t candidate = (r + step) % slots;
        if (set.hasContext(candidate))
            return candidate;
    }
    return -1;
}

bool VstProcessListsUpdateManager::distribute(VstProcessUnitInfoList& list, VstProcessorContextSet& set,
                                              int32_t cycles, const UnitLookup& lookup)
{
    if (list.unitCount() == 0)
        return true;
    BarrierProcessCache* cache = set.barrierCache();
    if (!cache)
        return false;
    cache->clear();
    bool complete = true;

    // Barrier processes: the first threadCount contexts take part, the others get an empty entry.
    for (int32_t i = 0; i < list.unitCount(); ++i)
    {
        VstProcessUnitInfo* info = list.unitAt(i);
        if (!info || !info->isBarrier)
            continue;
        VstMpBarrierProcess* process = cache->getOrCreate(info);
        process->reconfigureFrom(*info);
        if (!process->isCloned())
            process->makeClones(cycles - 1);
        int32_t k = 0;
        for (VstProcessorContext* context : set.contextArray())
        {
            if (!context)
                continue;
            const bool takesPart = k < info->threadCount;
            for (int32_t m = 0; m < cycles && m < context->blockBarriers.size(); ++m)
            {
                VstMpBarrierProcess* entry = nullptr;
                if (takesPart)
                    entry = m == 0 ? process : (m - 1 < process->cloneCount() ? process->cloneAt(m - 1) : nullptr);
                append(*context->blockBarriers.at(m), entry, complete);
            }
            ++k;
        }
    }

    // Units, block by block.
    int32_t block = 0;
    int32_t r = set.firstContextIndex();
    const VstProcessUnitInfo* previousBarrier = nullptr;
    bool inBarrierRun = false;
    for (int32_t i = 0; i < list.unitCount(); ++i)
    {
        VstProcessUnitInfo* info = list.unitAt(i);
        if (!info)
            continue;
        if (info->isBarrier)
        {
            if (!inBarrierRun || info != previousBarrier)
                ++block;
            previousBarrier = info;
            inBarrierRun = true;
            continue;
        }
        if (inBarrierRun)
        {
            r = set.firstContextIndex();
            inBarrierRun = false;
        }
        IMpProcessUnit* unit = lookup(static_cast<int64_t>(info->id));
        if (!unit)
            continue;
        unit->setProcessorIndex(info->processorIndex);
        if (r < 0)
        {
            complete = false;
            continue;
        }
        r = placeUnit(set, r, unit, block, complete);
    }

    // Job counts, and room in every context for all units of a stage.
    const int32_t first = set.firstContextIndex();
    for (int32_t b = 0; b < set.blockCount(); ++b)
    {
        int32_t jobs = 0;
        for (VstProcessorContext* context : set.contextArray())
            if (context && context->blockAt(b))
                jobs += context->blockAt(b)->count();
        for (VstProcessorContext* context : set.contextArray())
            if (context && context->blockAt(b) && !context->blockAt(b)->reserve(static_cast<uint64_t>(jobs)))
                complete = false;
        if (first < 0)
            continue;
        if (VstMpBarrierProcess* barrier = set.contextAt(first)->barrierAt(0, b))
            barrier->setExpectedJobsRecursive(jobs);
    }
    return complete;
}

namespace {

bool appendEndBarrier(VstProcessUnitInfoList& list, const char16_t* name, int32_t threads)
{
    auto end = std::make_unique<VstProcessUnitInfo>(-1, name, true, true, threads);
    if (!list.addBarrier(end.get()))
        return false;
    VstProcessUnitInfo* owned = end.release();
    return list.add(owned);
}

bool hasContexts(VstProcessorContextSet& set)
{
    return set.firstContextIndex() >= 0;
}

} // namespace

bool VstProcessListsUpdateManager::buildSchedules(Structures::Realtime::VstArrayListSimple<MpProcessUnit*>& units,
                                                  VstProcessUnitInfoLists& lists, VstProcessUnitInfoLists* previous,
                                                  const ScheduleThreads& threads, VstProcessorPool& pool,
                                                  const UnitLookup& lookup)
{
    // Room first, so that no description is dropped by a failed growth: every unit may bring a barrier.
    const auto room = static_cast<int32_t>(2 * units.count() + 2);
    bool complete = lists.realtime.reserveUnits(room) && lists.prefetch.reserveUnits(room);

    for (MpProcessUnit* unit : units)
        MpProcessUnitRegistry::describeInto(unit, lists);

    const int32_t realtimeThreads = threads.realtimeWorkers + 1;
    complete = appendEndBarrier(lists.realtime, u"realtime end barrier", realtimeThreads) && complete;
    if (threads.prefetchThreads > 0)
        complete = appendEndBarrier(lists.prefetch, u"prefetch end barrier", threads.prefetchThreads) && complete;

    complete = rebuildBarrierLists(lists) && complete;
    assignBarrierThreadCounts(lists.realtime, realtimeThreads);
    assignBarrierThreadCounts(lists.prefetch, threads.prefetchThreads);
    const int32_t realtimeBlocks = lists.realtime.barrierCount();
    const int32_t prefetchBlocks = lists.prefetch.barrierCount();

    std::unique_ptr<VstProcessUnitInfoList> catchUp(previous
                                                        ? listMerger.merge(previous->realtime, lists.prefetch,
                                                                           threads.catchUpThreads)
                                                        : new VstProcessUnitInfoList);
    complete = rebuildBarrierList(*catchUp) && complete;
    assignBarrierThreadCounts(*catchUp, threads.catchUpThreads);
    complete = rebuildBarrierList(*catchUp) && complete;

    const int32_t cycles = threads.prefetchCycles;
    VstProcessorContextSet& catchUpSet = *pool.standbyASet(CatchUpProcessor);
    if (cycles > 0 && hasContexts(catchUpSet))
    {
        complete = configureContexts(catchUpSet, catchUp->barrierCount(), catchUp->unitCapacity(), cycles) && complete;
        complete = distribute(*catchUp, catchUpSet, cycles, lookup) && complete;
    }
    catchUp.reset();

    VstProcessorContextSet& realtimeSet = *pool.standbyASet(RealtimeProcessor);
    if (hasContexts(realtimeSet))
    {
        complete = configureContexts(realtimeSet, realtimeBlocks, lists.realtime.unitCapacity(), 8) && complete;
        complete = distribute(lists.realtime, realtimeSet, 8, lookup) && complete;
    }
    VstProcessorContextSet& prefetchSet = *pool.standbyASet(PrefetchProcessor);
    if (cycles > 0 && hasContexts(prefetchSet))
    {
        complete = configureContexts(prefetchSet, prefetchBlocks, lists.prefetch.unitCapacity(), cycles) && complete;
        complete = distribute(lists.prefetch, prefetchSet, cycles, lookup) && complete;
    }
    return complete;
}

} // namespace Morvellan::AudioEngine
