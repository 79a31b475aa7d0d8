// The scheduling companion of a process unit: its id, its description in the process lists, the processor that took
// it last, an enabled flag, its mode (real-time or prefetch) and the callback through which it reaches the unit.
// Companions are kept in a registry by unit id.
#pragma once

#include "audioengine/core/scheduling/IMpProcessUnit.h"
#include "audioengine/core/scheduling/IVstProcessUnitCallback.h"
#include "audioengine/core/scheduling/MpProcessNode.h"
#include "audioengine/core/scheduling/VstProcessListsUpdateManager.h"
#include "audioengine/core/scheduling/VstProcessUnitInfo.h"
#include "audioengine/core/scheduling/VstProcessUnitInfoList.h"
#include "audioengine/realtime/VstArrayListSimple.h"
#include "audioengine/realtime/VstHashMap.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Morvellan::AudioEngine {

class MpProcessUnitRegistry;

// What listing a unit needs to know of the running engine; the engine context answers it. Without one the engine
// counts as not started and nothing is listed.
class IMpListingEnvironment
{
public:
    virtual bool isEngineStarted() = 0;
    // The applied real-time multiprocessing of the processing settings.
    virtual bool isRealtimeMultiprocessing() = 0;
    // Processors of a mode: real-time workers + 1 (the device thread takes part), or the prefetch threads.
    virtual int32_t processorCount(bool prefetch) = 0;
    virtual VstProcessListsUpdateManager& listsUpdateManager() = 0;

protected:
    ~IMpListingEnvironment() = default;
};

class MpProcessUnit : public IMpProcessUnit, public MpProcessNode
{
public:
    MpProcessUnit(int64_t id, IVstProcessUnitCallback* callback, VstProcessUnitInfo* info,
                  MpProcessUnitRegistry& registry, ProcessContext* realtimeContext);
    ~MpProcessUnit() override;
    MpProcessUnit(const MpProcessUnit&) = delete;
    MpProcessUnit& operator=(const MpProcessUnit&) = delete;

    VstProcessUnitInfo* getInfo() override { return info.get(); }
    void prepare() override;
    // False without calling the unit while disabled.
    bool process(int64_t timestamp) override;
    int32_t getProcessorIndex() override { return processorIndex.load(std::memory_order_relaxed); }
    void setProcessorIndex(int32_t index) override { processorIndex.store(index, std::memory_order_relaxed); }

    void insertInto(VstProcessUnitInfoLists& lists, Structures::Realtime::IVstList<UnitDependency>& deps) override;
    void appendTo(VstProcessUnitInfoLists& lists) override;
    int64_t getId() override { return id; }
    int32_t getThreadCount() override { return info->threadCount; }
    bool getInfoFlag() override { return info->isEnd; }
    bool isListed(VstProcessUnitInfoLists& lists) override;
    bool isPrefetch() override { return prefetch; }
    void setNeutral(bool value) override { neutral = value; }
    void setThreadCount(int32_t count) override { info->threadCount = count; }
    void enable() override { enabled.store(true, std::memory_order_relaxed); }
    void disable() override { enabled.store(false, std::memory_order_relaxed); }

    bool isEnabled() const { return enabled.load(std::memory_order_relaxed); }
    bool isNeutral() const { return neutral; }
    IVstProcessUnitCallback* getCallback() const { return callback; }
    ProcessContext* getProcessContext() const { return context; }
    const std::u16string& getName() const { return info->name; }

    void setPrefetch(bool value) { prefetch = value; }
    // Stores the context and hands it to the unit.
    void setProcessContext(ProcessContext* newContext);

    // Inserts the description behind the last barrier that follows a dependency of the same mode, completing the
    // list with a barrier first when a dependency stands at its end. Without multiprocessing it is appended.
    static void insertInfo(VstProcessUnitInfoList& list, VstProcessUnitInfo* info, bool prefetchMode,
                           Structures::Realtime::IVstList<UnitDependency>& deps, MpProcessUnitRegistry& registry,
                           bool multiprocessing, int32_t threads, VstProcessListsUpdateManager& manager);

private:
    VstProcessUnitInfoList& listOfMode(VstProcessUnitInfoLists& lists) const;

    int64_t id;
    std::atomic<bool> enabled{true};
    std::atomic<int32_t> processorIndex{-1};
    std::unique_ptr<VstProcessUnitInfo> info;
    ProcessContext* context;
    bool neutral = false;
    bool prefetch = false;
    IVstProcessUnitCallback* callback;
    MpProcessUnitRegistry& registry;
};

using MpProcessUnitList = Structures::Realtime::VstArrayListSimple<MpProcessUnit*>;

// The temporary unit lists of the unlock and the prefetch switch, and the root context's pending lists.
class VstProcessUnitList : public MpProcessUnitList
{
public:
    using MpProcessUnitList::MpProcessUnitList;
};

// The units by id.
class MpProcessUnitRegistry
{
public:
    explicit MpProcessUnitRegistry(ProcessContext* realtimeContext = nullptr)
        : realtimeContext(realtimeContext)
    {
    }
    ~MpProcessUnitRegistry();
    MpProcessUnitRegistry(const MpProcessUnitRegistry&) = delete;
    MpProcessUnitRegistry& operator=(const MpProcessUnitRegistry&) = delete;

    // A description (id, name, not a barrier, thread count −1) and the unit; null when the id is registered.
    MpProcessNode* createMpProcessNode(int64_t id, IVstProcessUnitCallback* callback, const std::u16string& name);
    // Takes the description only when it answers a node; otherwise it stays with the caller.
    MpProcessNode* createMpProcessNode(int64_t id, IVstProcessUnitCallback* callback, VstProcessUnitInfo* info);
    void destroyMpProcessNode(MpProcessNode* node);
    MpProcessUnit* findMpProcessUnit(int64_t id) { return units.lookup(static_cast<long>(id)); }
    int32_t count() { return static_cast<int32_t>(units.count()); }

    // Depth first along the dependencies: whether the unit may run in prefetch mode. Units that change mode are
    // collected in toRealtime and toPrefetch, the others in decided.
    bool classifyForPrefetch(MpProcessUnit* unit, bool allowed, MpProcessUnitList& toRealtime,
                             MpProcessUnitList& toPrefetch, MpProcessUnitList& decided);
    // Lets the unit insert itself (and its inputs) into the lists.
    static void describeInto(MpProcessUnit* unit, VstProcessUnitInfoLists& lists);

    void setListingEnvironment(IMpListingEnvironment* environment) { listing = environment; }
    IMpListingEnvironment* listingEnvironment() const { return listing; }

private:
    bool decide(MpProcessUnit* unit, bool allowed, MpProcessUnitList& toRealtime, MpProcessUnitList& toPrefetch,
                MpProcessUnitList& decided);

    ProcessContext* realtimeContext;
    IMpListingEnvironment* listing = nullptr;
    Structures::Realtime::VstHashMap<long, MpProcessUnit*> units;
};

// Whether the unit's current process context is a prefetch one; false without a context.
bool isInPrefetchContext(const MpProcessUnit* unit);

} // namespace Morvellan::AudioEngine
