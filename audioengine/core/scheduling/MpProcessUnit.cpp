#include "audioengine/core/scheduling/MpProcessUnit.h"

#include "audioengine/core/threads/ProcessContext.h"

namespace Morvellan::AudioEngine {

MpProcessUnit::MpProcessUnit(int64_t id, IVstProcessUnitCallback* callback, VstProcessUnitInfo* info,
                             MpProcessUnitRegistry& registry, ProcessContext* realtimeContext)
    : id(id)
    , info(info)
    , context(realtimeContext)
    , callback(callback)
    , registry(registry)
{
}

MpProcessUnit::~MpProcessUnit() = default;

void MpProcessUnit::prepare()
{
    if (callback)
        callback->prepare();
}

bool MpProcessUnit::process(int64_t)
{
    if (!enabled.load(std::memory_order_relaxed) || !callback)
        return false;
    return callback->process();
}

void MpProcessUnit::setProcessContext(ProcessContext* newContext)
{
    context = newContext;
    if (callback)
        callback->setProcessContext(newContext);
}

VstProcessUnitInfoList& MpProcessUnit::listOfMode(VstProcessUnitInfoLists& lists) const
{
    return prefetch ? lists.prefetch : lists.realtime;
}

bool MpProcessUnit::isListed(VstProcessUnitInfoLists& lists)
{
    return listOfMode(lists).containsUnit(info.get());
}

void MpProcessUnit::insertInto(VstProcessUnitInfoLists& lists, Structures::Realtime::IVstList<UnitDependency>& deps)
{
    IMpListingEnvironment* environment = registry.listingEnvironment();
    if (!environment || !environment->isEngineStarted())
        return;
    insertInfo(listOfMode(lists), info.get(), prefetch, deps, registry, environment->isRealtimeMultiprocessing(),
               environment->processorCount(prefetch), environment->listsUpdateManager());
}

void MpProcessUnit::appendTo(VstProcessUnitInfoLists& lists)
{
    IMpListingEnvironment* environment = registry.listingEnvironment();
    if (!environment)
        return;
    VstProcessUnitInfoList& list = listOfMode(lists);
    environment->listsUpdateManager().addBarrierInfo(list, environment->processorCount(prefetch));
    list.add(info.get());
}

void MpProcessUnit::insertInfo(VstProcessUnitInfoList& list, VstProcessUnitInfo* info, bool prefetchMode,
                               Structures::Realtime::IVstList<UnitDependency>& deps, MpProcessUnitRegistry& registry,
                               bool multiprocessing, int32_t threads, VstProcessListsUpdateManager& manager)
{
    if (!multiprocessing)
    {
        list.add(info);
        return;
    }
    int32_t lastBarrier = -1;
    bool dependencyAtEnd = false;
    for (uint64_t d = 0; d < deps.count(); ++d)
    {
        const UnitDependency& dependency = deps.at(d);
        if (!dependency.flag)
            continue;
        MpProcessUnit* unit = registry.findMpProcessUnit(dependency.id);
        if (!unit || unit->isPrefetch() != prefetchMode)
            continue;
        const int32_t position = list.indexOf(unit->getInfo());
        if (position < 0)
            continue;
        int32_t barrier = -1;
        for (int32_t i = position + 1; i < list.unitCount(); ++i)
        {
            VstProcessUnitInfo* candidate = list.unitAt(i);
            if (candidate && candidate->isBarrier)
            {
                barrier = i;
                break;
            }
        }
        if (barrier < 0)
            dependencyAtEnd = true;
        else if (barrier > lastBarrier)
            lastBarrier = barrier;
    }

    if (!dependencyAtEnd)
    {
        const int32_t at = lastBarrier < 0 ? 0 : manager.nextIndex(lastBarrier, threads);
        list.insertAt(at, info);
        return;
    }
    manager.addBarrierInfo(list, threads);
    list.add(info);
}

MpProcessUnitRegistry::~MpProcessUnitRegistry()
{
    for (MpProcessUnit* unit : units.values())
        delete unit;
}

MpProcessNode* MpProcessUnitRegistry::createMpProcessNode(int64_t id, IVstProcessUnitCallback* callback,
                                                          const std::u16string& name)
{
    auto info = std::make_unique<VstProcessUnitInfo>(static_cast<int32_t>(id), name, false, false, -1);
    MpProcessNode* node = createMpProcessNode(id, callback, info.get());
    if (node)
        info.release();
    return node;
}

MpProcessNode* MpProcessUnitRegistry::createMpProcessNode(int64_t id, IVstProcessUnitCallback* callback,
                                                          VstProcessUnitInfo* info)
{
    if (!info || units.contains(static_cast<long>(id)))
        return nullptr;
    auto* unit = new MpProcessUnit(id, callback, info, *this, realtimeContext);
    units.put(static_cast<long>(id), unit);
    return unit;
}

void MpProcessUnitRegistry::destroyMpProcessNode(MpProcessNode* node)
{
    if (!node)
        return;
    MpProcessUnit* unit = units.lookup(static_cast<long>(node->getId()));
    if (!unit)
        return;
    units.remove(static_cast<long>(node->getId()));
    delete unit;
}

bool MpProcessUnitRegistry::classifyForPrefetch(MpProcessUnit* unit, bool allowed, MpProcessUnitList& toRealtime,
                                                MpProcessUnitList& toPrefetch, MpProcessUnitList& decided)
{
    const bool decision = decide(unit, allowed, toRealtime, toPrefetch, decided);
    return unit && unit->isNeutral() ? allowed : decision;
}

bool MpProcessUnitRegistry::decide(MpProcessUnit* unit, bool allowed, MpProcessUnitList& toRealtime,
                                   MpProcessUnitList& toPrefetch, MpProcessUnitList& decided)
{
    if (!unit || !unit->getCallback())
        return false;
    if (toRealtime.contains(unit))
        return false;
    if (toPrefetch.contains(unit))
        return true;
    if (decided.contains(unit))
        return unit->isPrefetch();

    IVstProcessUnitCallback* callback = unit->getCallback();
    bool dependenciesAllow = true;
    auto& deps = callback->getDependencies();
    for (uint64_t d = 0; d < deps.count(); ++d)
    {
        MpProcessUnit* dependency = findMpProcessUnit(deps.at(d).id);
        // Every dependency is classified, also after a refusal.
        if (!classifyForPrefetch(dependency, allowed, toRealtime, toPrefetch, decided))
            dependenciesAllow = false;
    }

    const bool qualifies = allowed && dependenciesAllow && !callback->needsRealtime() && callback->allowsPrefetch();
    if (qualifies)
    {
        if (!unit->isPrefetch())
            toPrefetch.add(unit);
        else
            decided.add(unit);
        return true;
    }
    if (unit->isPrefetch())
        toRealtime.add(unit);
    else
        decided.add(unit);
    return false;
}

void MpProcessUnitRegistry::describeInto(MpProcessUnit* unit, VstProcessUnitInfoLists& lists)
{
    if (unit && unit->getCallback())
        unit->getCallback()->insertIntoProcessLists(lists);
}

bool isInPrefetchContext(const MpProcessUnit* unit)
{
    ProcessContext* context = unit ? unit->getProcessContext() : nullptr;
    return context && context->isPrefetch();
}

} // namespace Morvellan::AudioEngine
