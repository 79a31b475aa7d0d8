// A random dependency graph of 200 units scheduled over four processors and run for 10,000 cycles on four threads:
// every unit runs exactly once per cycle and after all its dependencies, processors steal from each other, a new
// schedule is switched in halfway, and the threads allocate nothing once set up.
#include "audioengine/core/scheduling/MpProcessUnit.h"
#include "audioengine/core/scheduling/VstProcessListsUpdateManager.h"
#include "audioengine/core/scheduling/VstProcessorPool.h"
#include "foundation/thread/SpinTiming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <thread>
#include <vector>

namespace {

thread_local bool watched = false;
std::atomic<uint64_t> watchedAllocations{0};

} // namespace

namespace {

void* countedAllocation(std::size_t size)
{
    if (watched)
        watchedAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

// Counts allocations made by the processing threads while they are watched. Every plain form is replaced so that
// all of them pair with the same free.
void* operator new(std::size_t size)
{
    if (void* memory = countedAllocation(size))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    if (void* memory = countedAllocation(size))
        return memory;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAllocation(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAllocation(size);
}

// The replaced operator new takes its memory from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
#pragma GCC diagnostic pop

using namespace Morvellan::AudioEngine;

namespace {

constexpr int32_t unitCount = 200;
constexpr int32_t threadCount = 4;
constexpr int64_t cycleCount = 10000;
constexpr int64_t frames = 64;

const VstProcessorPool::SpinningSettings spinning{{{10, 100, 5}, {10, 100, 5}, {10, 100, 5}}};

struct GraphUnit : IMpProcessUnit
{
    explicit GraphUnit(int32_t id)
        : info(id, u"unit", false, false, -1)
    {
    }
    VstProcessUnitInfo* getInfo() override { return &info; }
    void prepare() override {}
    bool process(int64_t timestamp) override
    {
        const int64_t cycle = timestamp / frames;
        for (GraphUnit* dependency : dependencies)
            if (dependency->stamp.load(std::memory_order_acquire) != cycle)
                orderFaults->fetch_add(1);
        if (stamp.load(std::memory_order_relaxed) != cycle - 1)
            repeatFaults->fetch_add(1);
        Morvellan::Thread::spinUnits(work);
        stamp.store(cycle, std::memory_order_release);
        return true;
    }
    int32_t getProcessorIndex() override { return processorIndex.load(std::memory_order_relaxed); }
    void setProcessorIndex(int32_t index) override { processorIndex.store(index, std::memory_order_relaxed); }

    VstProcessUnitInfo info;
    std::vector<GraphUnit*> dependencies;
    int32_t level = 0;
    int64_t work = 0;
    std::atomic<int64_t> stamp{-1};
    std::atomic<int32_t> processorIndex{-1};
    std::atomic<int>* orderFaults = nullptr;
    std::atomic<int>* repeatFaults = nullptr;
};

struct Graph
{
    explicit Graph(uint32_t seed)
    {
        std::mt19937 random(seed);
        for (int32_t i = 0; i < unitCount; ++i)
        {
            auto unit = std::make_unique<GraphUnit>(i + 1);
            unit->orderFaults = &orderFaults;
            unit->repeatFaults = &repeatFaults;
            unit->work = static_cast<int64_t>(random() % 8);
            const int32_t dependencyCount = i == 0 ? 0 : static_cast<int32_t>(random() % 3);
            for (int32_t d = 0; d < dependencyCount; ++d)
            {
                GraphUnit* dependency = units[random() % static_cast<uint32_t>(i)].get();
                unit->dependencies.push_back(dependency);
                unit->level = std::max(unit->level, dependency->level + 1);
            }
            units.push_back(std::move(unit));
        }
    }

    // Units level by level, a barrier after each level, then the end barrier: the processing order of the lists.
    std::unique_ptr<VstProcessUnitInfoList> buildList(VstProcessListsUpdateManager& manager, uint32_t shuffleSeed)
    {
        auto list = std::make_unique<VstProcessUnitInfoList>();
        int32_t levels = 0;
        for (auto& unit : units)
            levels = std::max(levels, unit->level + 1);
        std::mt19937 random(shuffleSeed);
        for (int32_t level = 0; level < levels; ++level)
        {
            std::vector<GraphUnit*> inLevel;
            for (auto& unit : units)
                if (unit->level == level)
                    inLevel.push_back(unit.get());
            std::shuffle(inLevel.begin(), inLevel.end(), random);
            for (GraphUnit* unit : inLevel)
                list->add(&unit->info);
            if (level + 1 < levels)
                manager.addBarrierInfo(*list, threadCount);
        }
        auto* end = new VstProcessUnitInfo(-1, u"realtime end barrier", true, true, threadCount);
        list->addBarrier(end);
        list->add(end);
        return list;
    }

    IMpProcessUnit* find(int64_t id) { return id >= 1 && id <= unitCount ? units[id - 1].get() : nullptr; }

    std::vector<std::unique_ptr<GraphUnit>> units;
    std::atomic<int> orderFaults{0};
    std::atomic<int> repeatFaults{0};
};

bool schedule(VstProcessListsUpdateManager& manager, VstProcessUnitInfoList& list, VstProcessorContextSet& set,
              Graph& graph)
{
    if (!VstProcessListsUpdateManager::rebuildBarrierList(list))
        return false;
    VstProcessListsUpdateManager::assignBarrierThreadCounts(list, threadCount);
    if (!VstProcessListsUpdateManager::configureContexts(set, list.barrierCount(), list.unitCapacity(), 8))
        return false;
    (void)manager;
    return VstProcessListsUpdateManager::distribute(list, set, 8, [&](int64_t id) { return graph.find(id); });
}

} // namespace

TEST(ScheduleIntegrationTest, EveryUnitRunsOncePerCycleAfterItsDependenciesAcrossAScheduleSwitch)
{
    Graph graph(7);
    VstProcessListsUpdateManager manager;
    VstProcessorPool pool;
    ASSERT_TRUE(pool.configure(threadCount, spinning));
    std::vector<VstProcessor*> processors;
    std::atomic<double> reciprocal{1.0 / frames};
    for (int32_t i = 0; i < threadCount; ++i)
    {
        processors.push_back(pool.createProcessor(i, RealtimeProcessor));
        processors.back()->setCycleReciprocal(&reciprocal);
    }
    VstProcessorPool::updateProcessorPeers(pool.processorsOf(RealtimeProcessor));

    std::unique_ptr<VstProcessUnitInfoList> first = graph.buildList(manager, 1);
    ASSERT_TRUE(schedule(manager, *first, *pool.standbyASet(RealtimeProcessor), graph));
    pool.switchContextSet(RealtimeProcessor, 0);

    // The second schedule is built while the threads run the first (standby A is not in use) and switched in
    // between two cycles, with every thread held at the cycle start.
    std::unique_ptr<VstProcessUnitInfoList> second = graph.buildList(manager, 2);
    ASSERT_TRUE(schedule(manager, *second, *pool.standbyASet(RealtimeProcessor), graph));

    int64_t cycle = 0;
    bool switched = false;
    std::atomic<uint64_t> stealsBeforeSwitch{0};
    auto startOfCycle = [&]() noexcept {
        watched = false;
        ++cycle;
        if (cycle == cycleCount / 2)
        {
            uint64_t steals = 0;
            for (VstProcessor* processor : processors)
                steals += processor->stealCount();
            stealsBeforeSwitch = steals;
            pool.switchContextSet(RealtimeProcessor, 0);
            switched = true;
        }
    };
    std::barrier cycleStart(threadCount, startOfCycle);

    std::vector<std::thread> threads;
    for (int32_t t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            for (int64_t c = 0; c < cycleCount; ++c)
            {
                cycleStart.arrive_and_wait();
                watched = true;
                processors[t]->processCycle(static_cast<uint32_t>(c & 7), c * frames);
            }
            watched = false;
        });
    for (auto& thread : threads)
        thread.join();

    EXPECT_TRUE(switched);
    EXPECT_EQ(graph.orderFaults.load(), 0);
    EXPECT_EQ(graph.repeatFaults.load(), 0);
    for (auto& unit : graph.units)
        EXPECT_EQ(unit->stamp.load(), cycleCount - 1) << unit->info.id;

    uint64_t steals = 0;
    for (VstProcessor* processor : processors)
    {
        steals += processor->stealCount();
        EXPECT_EQ(processor->failedStealAppends(), 0u);
    }
    EXPECT_GT(stealsBeforeSwitch.load(), 0u);
    EXPECT_GT(steals, stealsBeforeSwitch.load()); // also after the switch
    EXPECT_EQ(watchedAllocations.load(), 0u);

    for (VstProcessor* processor : processors)
        pool.releaseProcessor(processor);
}

namespace {

// The engine as far as listing units needs it.
struct ListingEnvironment : IMpListingEnvironment
{
    bool isEngineStarted() override { return true; }
    bool isRealtimeMultiprocessing() override { return true; }
    int32_t processorCount(bool prefetch) override { return prefetch ? 0 : threadCount; }
    VstProcessListsUpdateManager& listsUpdateManager() override { return manager; }
    VstProcessListsUpdateManager manager;
};

std::atomic<int64_t> currentCycle{0};

// Stands for a process unit of the graph: lists its inputs first, then itself, and checks the order it runs in.
struct UnitDouble : IVstProcessUnitCallback
{
    void insertIntoProcessLists(VstProcessUnitInfoLists& lists) override
    {
        if (companion->isListed(lists))
            return;
        for (UnitDouble* input : inputs)
            input->insertIntoProcessLists(lists);
        companion->insertInto(lists, dependencies);
    }
    void addMeters(MeteringNode*) override {}
    bool allowsPrefetch() override { return true; }
    bool needsRealtime() override { return false; }
    Morvellan::Structures::Realtime::IVstList<UnitDependency>& getDependencies() override { return dependencies; }
    void prepare() override {}
    bool process() override
    {
        const int64_t cycle = currentCycle.load(std::memory_order_relaxed);
        for (UnitDouble* input : inputs)
            if (input->stamp.load(std::memory_order_acquire) != cycle)
                orderFaults->fetch_add(1);
        if (stamp.load(std::memory_order_relaxed) != cycle - 1)
            repeatFaults->fetch_add(1);
        Morvellan::Thread::spinUnits(work);
        stamp.store(cycle, std::memory_order_release);
        return true;
    }
    void setProcessContext(ProcessContext*) override {}

    MpProcessUnit* companion = nullptr;
    std::vector<UnitDouble*> inputs;
    Morvellan::Structures::Realtime::VstArrayListSimple<UnitDependency> dependencies;
    int64_t work = 0;
    std::atomic<int64_t> stamp{-1};
    std::atomic<int>* orderFaults = nullptr;
    std::atomic<int>* repeatFaults = nullptr;
};

} // namespace

TEST(ScheduleIntegrationTest, UnitsListedThroughTheListsUpdateRunInDependencyOrderOnFourThreads)
{
    std::atomic<int> orderFaults{0}, repeatFaults{0};
    ListingEnvironment environment;
    MpProcessUnitRegistry registry;
    registry.setListingEnvironment(&environment);
    std::vector<std::unique_ptr<UnitDouble>> doubles;
    std::mt19937 random(11);
    for (int32_t i = 0; i < unitCount; ++i)
    {
        auto unit = std::make_unique<UnitDouble>();
        unit->orderFaults = &orderFaults;
        unit->repeatFaults = &repeatFaults;
        unit->work = static_cast<int64_t>(random() % 8);
        const int32_t inputCount = i == 0 ? 0 : static_cast<int32_t>(random() % 3);
        for (int32_t d = 0; d < inputCount; ++d)
        {
            const auto k = static_cast<int32_t>(random() % static_cast<uint32_t>(i));
            unit->inputs.push_back(doubles[k].get());
            unit->dependencies.add({k + 100, true});
        }
        MpProcessNode* node = registry.createMpProcessNode(i + 100, unit.get(), u"unit");
        ASSERT_NE(node, nullptr);
        unit->companion = registry.findMpProcessUnit(i + 100);
        doubles.push_back(std::move(unit));
    }
    auto lookup = [&](int64_t id) -> IMpProcessUnit* { return registry.findMpProcessUnit(id); };

    VstProcessorPool pool;
    ASSERT_TRUE(pool.configure(threadCount, spinning));
    std::vector<VstProcessor*> processors;
    for (int32_t i = 0; i < threadCount; ++i)
        processors.push_back(pool.createProcessor(i, RealtimeProcessor));
    VstProcessorPool::updateProcessorPeers(pool.processorsOf(RealtimeProcessor));

    const ScheduleThreads threads{threadCount - 1, 0, 0, 0};
    auto unitsInOrder = [&](uint32_t seed) {
        std::vector<MpProcessUnit*> order;
        for (auto& unit : doubles)
            order.push_back(unit->companion);
        std::shuffle(order.begin(), order.end(), std::mt19937(seed));
        auto list = std::make_unique<VstProcessUnitList>();
        for (MpProcessUnit* unit : order)
            list->add(unit);
        return list;
    };
    auto firstLists = std::make_unique<VstProcessUnitInfoLists>();
    ASSERT_TRUE(environment.manager.buildSchedules(*unitsInOrder(1), *firstLists, nullptr, threads, pool, lookup));
    EXPECT_EQ(firstLists->realtime.unitCount() - firstLists->realtime.barrierCount(), unitCount);
    pool.switchContextSet(RealtimeProcessor, 0);
    auto secondLists = std::make_unique<VstProcessUnitInfoLists>();
    ASSERT_TRUE(
        environment.manager.buildSchedules(*unitsInOrder(2), *secondLists, firstLists.get(), threads, pool, lookup));

    std::barrier cycleStart(threadCount, [&]() noexcept {
        watched = false;
        const int64_t next = currentCycle.fetch_add(1) + 1;
        if (next == cycleCount / 2)
            pool.switchContextSet(RealtimeProcessor, 0);
    });
    currentCycle = -1;
    std::vector<std::thread> workers;
    for (int32_t t = 0; t < threadCount; ++t)
        workers.emplace_back([&, t] {
            for (int64_t c = 0; c < cycleCount; ++c)
            {
                cycleStart.arrive_and_wait();
                watched = true;
                processors[t]->processCycle(static_cast<uint32_t>(c & 7), c * frames);
            }
            watched = false;
        });
    for (auto& worker : workers)
        worker.join();

    EXPECT_EQ(orderFaults.load(), 0);
    EXPECT_EQ(repeatFaults.load(), 0);
    for (auto& unit : doubles)
        EXPECT_EQ(unit->stamp.load(), cycleCount - 1);
    uint64_t steals = 0;
    for (VstProcessor* processor : processors)
    {
        steals += processor->stealCount();
        EXPECT_EQ(processor->failedStealAppends(), 0u);
    }
    EXPECT_GT(steals, 0u);
    EXPECT_EQ(watchedAllocations.load(), 0u);
    for (VstProcessor* processor : processors)
        pool.releaseProcessor(processor);
}
