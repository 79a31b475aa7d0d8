// The dispatcher's operations as callers see them: apply batches, barriers, queue release, delayed tasks, the
// main-queue pump, cancelling, synchronous calls and shutdown listeners.
#include "foundation/dispatcher/ObjectPool.h"
#include "foundation/dispatcher/tests/DispatcherTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace Morvellan::Dispatcher;
using namespace DispatcherTestSupport;

namespace {

struct LengthContext : IApplyContext
{
    explicit LengthContext(uint64_t length) : length(length) {}
    uint64_t length;
};

struct RecordingProvider : IApplyContextProvider
{
    explicit RecordingProvider(uint64_t preferred) : preferred(preferred) {}
    std::shared_ptr<IApplyContext> createContext(uint64_t count) override
    {
        std::lock_guard guard(mutex);
        lengths.push_back(count);
        return std::make_shared<LengthContext>(count);
    }
    uint64_t batchSize() override { return preferred; }

    uint64_t preferred;
    std::mutex mutex;
    std::vector<uint64_t> lengths;
};

} // namespace

TEST(DispatcherApplyTest, BatchSizeFollowsWorkerCountAndPreference)
{
    struct Case
    {
        uint64_t count;
        int32_t workers;
        uint64_t preferred;
        uint64_t expected;
    };
    for (const Case& c : {Case{100, 8, 0, 6}, Case{10, 8, 0, 1}, Case{25, 8, 10, 10}, Case{16, 8, 0, 1},
                          Case{17, 8, 0, 1}, Case{100, 0, 0, 50}})
        EXPECT_EQ(Detail::Dispatcher::applyBatchSize(c.count, c.workers, c.preferred), c.expected)
            << c.count << " indices, " << c.workers << " workers";
}

TEST(DispatcherApplyTest, HundredIndicesOnEightWorkersRunSeventeenBatches)
{
    auto dispatcher = makeDispatcher(8);
    ASSERT_TRUE(waitForLiveWorkers(*dispatcher, 8));
    RecordingProvider provider(0);
    std::vector<std::atomic<int>> calls(100);
    std::atomic<bool> contextMatches{true};
    dispatcher->apply(dispatcher->globalQueue(0), &provider, 100,
                      [&](uint64_t index, const std::shared_ptr<IApplyContext>& context) {
                          calls[index].fetch_add(1);
                          auto* length = static_cast<LengthContext*>(context.get());
                          if (!length || (index >= 96 ? length->length != 4 : length->length != 6))
                              contextMatches.store(false);
                      });
    for (auto& count : calls)
        EXPECT_EQ(count.load(), 1);
    ASSERT_EQ(provider.lengths.size(), 17u);
    EXPECT_EQ(provider.lengths.back(), 4u) << "the last batch covers 96 to 99";
    EXPECT_TRUE(contextMatches.load());
}

TEST(DispatcherApplyTest, PreferredBatchSizeAndMainQueueAndZeroCount)
{
    auto dispatcher = makeDispatcher(4);
    RecordingProvider tens(10);
    std::atomic<int> total{0};
    dispatcher->apply(dispatcher->globalQueue(1), &tens, 25,
                      [&](uint64_t, const std::shared_ptr<IApplyContext>&) { total.fetch_add(1); });
    EXPECT_EQ(total.load(), 25);
    EXPECT_EQ(tens.lengths, (std::vector<uint64_t>{10, 10, 5}));

    RecordingProvider whole(0);
    std::vector<uint64_t> order;
    const auto caller = std::this_thread::get_id();
    bool onCaller = true;
    dispatcher->apply(dispatcher->mainQueue(), &whole, 5, [&](uint64_t index, const std::shared_ptr<IApplyContext>&) {
        order.push_back(index);
        onCaller = onCaller && std::this_thread::get_id() == caller;
    });
    EXPECT_EQ(order, (std::vector<uint64_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(onCaller);
    EXPECT_EQ(whole.lengths, (std::vector<uint64_t>{5}));

    RecordingProvider none(0);
    dispatcher->apply(dispatcher->globalQueue(0), &none, 0, [](uint64_t, const std::shared_ptr<IApplyContext>&) {});
    dispatcher->apply(nullptr, &none, 3, [](uint64_t, const std::shared_ptr<IApplyContext>&) {});
    EXPECT_TRUE(none.lengths.empty());
}

TEST(DispatcherTest, BarrierTaskOnConcurrentQueueRunsAloneAfterTheTasksBeforeIt)
{
    auto dispatcher = makeDispatcher(4);
    ASSERT_TRUE(waitForLiveWorkers(*dispatcher, 4));
    QueueHandle* queue = dispatcher->createQueue("barriers", kConcurrentQueue, 0);
    std::atomic<int> running{0};
    std::atomic<int> started{0};
    std::atomic<int> peakBeforeBarrier{0};
    std::atomic<int> finishedBefore{0};
    std::atomic<bool> barrierAlone{false};
    std::atomic<bool> barrierDone{false};
    std::atomic<bool> afterSawBarrier{true};
    auto before = [&] {
        const int now = running.fetch_add(1) + 1;
        int peak = peakBeforeBarrier.load();
        while (now > peak && !peakBeforeBarrier.compare_exchange_weak(peak, now))
        {
        }
        // Each waits (boundedly) for the other, so both run at once whenever the queue lets them.
        started.fetch_add(1);
        waitFor([&] { return started.load() == 2; }, 2000);
        finishedBefore.fetch_add(1);
        running.fetch_sub(1);
    };
    dispatcher->async(queue, before);
    dispatcher->async(queue, before);
    dispatcher->barrierAsync(queue, [&] {
        barrierAlone.store(running.fetch_add(1) == 0 && finishedBefore.load() == 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        barrierDone.store(true);
        running.fetch_sub(1);
    });
    for (int i = 0; i < 2; ++i)
        dispatcher->async(queue, [&] {
            if (!barrierDone.load())
                afterSawBarrier.store(false);
        });
    dispatcher->barrierSync(queue, [] {});
    EXPECT_EQ(peakBeforeBarrier.load(), 2) << "the tasks before the barrier run side by side";
    EXPECT_TRUE(barrierAlone.load());
    EXPECT_TRUE(afterSawBarrier.load());
    dispatcher->releaseQueue(queue);
}

TEST(DispatcherTest, ReleasingSerialQueueRunsItsTasksThenRemovesIt)
{
    auto dispatcher = makeDispatcher(2);
    QueueHandle* queue = dispatcher->createQueue("serial", kSerialQueue, 0);
    const QueueHandle copy = *queue;
    auto& pool = *dispatcher->getQueueMaster().pool(copy.poolId);
    EXPECT_EQ(pool.queueCount(), 1u);

    std::atomic<bool> open{false};
    std::mutex logMutex;
    std::string log;
    for (char name : {'1', '2', '3'})
        dispatcher->async(queue, [&, name] {
            while (!open.load())
                std::this_thread::yield();
            std::lock_guard guard(logMutex);
            log += name;
        });
    dispatcher->releaseQueue(queue);
    bool ranLate = false;
    dispatcher->async(&copy, [&] { ranLate = true; });
    bool syncRan = false;
    dispatcher->sync(&copy, [&] { syncRan = true; }); // dropped, yet the caller is let go
    open.store(true);
    EXPECT_TRUE(waitFor([&] { return pool.queueCount() == 0; }));
    std::lock_guard guard(logMutex);
    EXPECT_EQ(log, "123");
    EXPECT_FALSE(ranLate);
    EXPECT_FALSE(syncRan);
}

TEST(DispatcherTest, ReleasingConcurrentQueueWithCancelDropsPendingAndWaitsForTheRunningTask)
{
    auto dispatcher = makeDispatcher(2);
    QueueHandle* queue = dispatcher->createQueue("cancelled", kConcurrentQueue, 1);
    const QueueHandle copy = *queue;
    auto& pool = *dispatcher->getQueueMaster().pool(copy.poolId);
    const size_t before = pool.queueCount();
    std::atomic<bool> started{false};
    std::atomic<bool> open{false};
    std::atomic<int> dropped{0};
    dispatcher->barrierAsync(queue, [&] {
        started.store(true);
        while (!open.load())
            std::this_thread::yield();
    });
    ASSERT_TRUE(waitFor([&] { return started.load(); }));
    for (int i = 0; i < 5; ++i)
        dispatcher->async(queue, [&] { dropped.fetch_add(1); });
    dispatcher->releaseQueueHandle(queue);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(pool.queueCount(), before) << "kept while its task runs";
    open.store(true);
    EXPECT_TRUE(waitFor([&] { return pool.queueCount() == before - 1; }));
    EXPECT_EQ(dropped.load(), 0);
}

TEST(DispatcherTest, WorkerTakesFirstPoolTaskBeforeThirdPoolTask)
{
    auto dispatcher = makeDispatcher(1);
    std::atomic<bool> open{false};
    std::atomic<bool> started{false};
    std::string log;
    dispatcher->async(dispatcher->globalQueue(1), [&] {
        started.store(true);
        while (!open.load())
            std::this_thread::yield();
    });
    ASSERT_TRUE(waitFor([&] { return started.load(); }));
    dispatcher->async(dispatcher->globalQueue(2), [&] { log += '2'; });
    dispatcher->async(dispatcher->globalQueue(0), [&] { log += '0'; });
    open.store(true);
    dispatcher->sync(dispatcher->globalQueue(2), [] {});
    EXPECT_EQ(log, "02");
}

TEST(DispatcherTest, DelayedTaskOnQueueReleasedBeforeItIsDueNeverRuns)
{
    auto dispatcher = makeDispatcher(2);
    QueueHandle* queue = dispatcher->createQueue("delayed", kSerialQueue, 1);
    std::atomic<bool> released{false};
    std::atomic<bool> ranOnReleased{false};
    std::atomic<int64_t> firedAfter{-1};
    const auto start = std::chrono::steady_clock::now();
    dispatcher->after(queue, 200, [&] { ranOnReleased.store(true); });
    dispatcher->after(dispatcher->globalQueue(1), 200, [&] {
        firedAfter.store(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                             .count());
    });
    // Released at once: a sleep before the release could outlast the delay on a loaded machine.
    dispatcher->releaseQueue(queue);
    released.store(true);
    ASSERT_TRUE(waitFor([&] { return firedAfter.load() >= 0; }));
    // Due times are whole milliseconds of the steady clock, so a timer may fire up to 1 ms before its exact delay;
    // the upper bound leaves room for a loaded machine.
    EXPECT_GE(firedAfter.load(), 199);
    EXPECT_LT(firedAfter.load(), 3000);
    dispatcher.reset(); // any timer left would be fired now
    EXPECT_FALSE(ranOnReleased.load());
}

TEST(DispatcherTest, AfterZeroIsPushedByTheManagerNotInline)
{
    auto dispatcher = makeDispatcher(1);
    std::atomic<bool> ran{false};
    dispatcher->after(dispatcher->mainQueue(), 0, [&] { ran.store(true); });
    EXPECT_FALSE(ran.load());
    EXPECT_TRUE(waitFor([&] { return dispatcher->runMainQueue(0) && ran.load(); }));
}

TEST(DispatcherTest, RunMainQueueRunsAtLeastOneTaskAndOnlyOnTheMainThread)
{
    auto dispatcher = makeDispatcher(2);
    int ran = 0;
    for (int i = 0; i < 3; ++i)
        dispatcher->async(dispatcher->mainQueue(), [&] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); ++ran; });
    EXPECT_TRUE(dispatcher->runMainQueue(0));
    EXPECT_EQ(ran, 1);

    bool onWorker = true;
    dispatcher->sync(dispatcher->globalQueue(0), [&] { onWorker = dispatcher->runMainQueue(100); });
    EXPECT_FALSE(onWorker);
    EXPECT_EQ(ran, 1);

    bool nested = true;
    dispatcher->async(dispatcher->mainQueue(), [&] { nested = dispatcher->runMainQueue(100); });
    EXPECT_TRUE(dispatcher->runMainQueue(1000));
    EXPECT_FALSE(nested) << "a pump inside a main-queue task runs nothing";
    EXPECT_EQ(ran, 3);
    EXPECT_FALSE(dispatcher->runMainQueue(0));
}

TEST(DispatcherTest, SyncOntoMainQueueFromMainThreadRunsInline)
{
    auto dispatcher = makeDispatcher(1);
    const auto caller = std::this_thread::get_id();
    std::thread::id ranOn;
    dispatcher->sync(dispatcher->mainQueue(), [&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, caller);

    // From a worker the main thread's pump must run it.
    std::atomic<bool> done{false};
    dispatcher->async(dispatcher->globalQueue(0), [&] {
        dispatcher->sync(dispatcher->mainQueue(), [&] { ranOn = std::this_thread::get_id(); });
        done.store(true);
    });
    EXPECT_TRUE(waitFor([&] {
        dispatcher->runMainQueue(1);
        return done.load();
    }));
    EXPECT_EQ(ranOn, caller);
}

TEST(DispatcherTest, BarriersOnMainAndGlobalQueuesAreDroppedWithoutLeakingTasks)
{
    auto dispatcher = makeDispatcher(2);
    auto& pool = Detail::ObjectPool::processPool();
    dispatcher->runMainQueue(0);
    const int32_t freeBefore = pool.freeCount();
    bool ran = false;
    dispatcher->barrierAsync(dispatcher->mainQueue(), [&] { ran = true; });
    for (int i = 0; i < 3; ++i)
        dispatcher->barrierAsync(dispatcher->globalQueue(i), [&] { ran = true; });
    dispatcher->runMainQueue(10);
    EXPECT_FALSE(ran);
    EXPECT_EQ(pool.freeCount(), freeBefore) << "every dropped task went back to the pool";

    bool syncRan = false;
    dispatcher->barrierSync(dispatcher->globalQueue(2), [&] { syncRan = true; });
    EXPECT_TRUE(syncRan);
}

TEST(DispatcherTest, CancelTasksAnswersByQueueKindAndDropsOnlyCreatedQueueTasks)
{
    auto dispatcher = makeDispatcher(2);
    EXPECT_FALSE(dispatcher->cancelTasks(dispatcher->mainQueue()));
    EXPECT_TRUE(dispatcher->cancelTasks(dispatcher->globalQueue(0)));
    EXPECT_FALSE(dispatcher->cancelTasks(nullptr));

    QueueHandle* queue = dispatcher->createQueue("cancel", kSerialQueue, 0);
    std::atomic<bool> started{false};
    std::atomic<bool> open{false};
    std::atomic<int> bodies{0};
    dispatcher->async(queue, [&] {
        started.store(true);
        while (!open.load())
            std::this_thread::yield();
    });
    ASSERT_TRUE(waitFor([&] { return started.load(); }));
    for (int i = 0; i < 3; ++i)
        dispatcher->async(queue, [&] { bodies.fetch_add(1); });
    EXPECT_TRUE(dispatcher->cancelTasks(queue));
    open.store(true);
    dispatcher->async(queue, [&] { bodies.fetch_add(10); });
    dispatcher->sync(queue, [] {});
    EXPECT_EQ(bodies.load(), 10) << "the running task went on, the three pending ones were dropped";
    dispatcher->releaseQueueHandle(queue);
}

TEST(DispatcherTest, QueueContextsBelongToTheQueueAndTheWorker)
{
    struct Provider : IQueueContextProvider
    {
        std::shared_ptr<IQueueContext> createContext() override { return std::make_shared<IQueueContext>(); }
    };
    auto dispatcher = makeDispatcher(2);
    QueueHandle* serial = dispatcher->createQueue("contexts", kSerialQueue, 0);
    const uint64_t id = dispatcher->addQueueContextProvider(serial, std::make_shared<Provider>());
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(dispatcher->addQueueContextProvider(dispatcher->globalQueue(0), std::make_shared<Provider>()), 0u);
    std::shared_ptr<IQueueContext> first;
    std::shared_ptr<IQueueContext> second;
    dispatcher->sync(serial, [&] { first = dispatcher->queueContext(id); });
    dispatcher->sync(serial, [&] { second = dispatcher->queueContext(id); });
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(dispatcher->queueContext(id), nullptr) << "not on a worker";
    const uint64_t other = dispatcher->addQueueContextProvider(serial, std::make_shared<Provider>());
    EXPECT_EQ(other, 3u) << "ids come from one counter, also for refused attachments";
    EXPECT_TRUE(dispatcher->removeQueueContextProvider(serial, id));
    EXPECT_FALSE(dispatcher->removeQueueContextProvider(serial, id)) << "another provider is still attached";
    EXPECT_TRUE(dispatcher->removeQueueContextProvider(serial, other));
    EXPECT_TRUE(dispatcher->removeQueueContextProvider(serial, other)) << "no provider at all";
    dispatcher->releaseQueue(serial);
}

TEST(DispatcherTest, ThreadRolesAndWorkerNames)
{
    auto dispatcher = makeDispatcher(3, 2);
    auto& manager = dispatcher->getQueueMaster().getManager();
    EXPECT_TRUE(manager.isMainThread());
    EXPECT_FALSE(manager.isWorkerThread());
    bool workerIsMain = true;
    bool workerIsWorker = false;
    dispatcher->sync(dispatcher->globalQueue(0), [&] {
        workerIsMain = manager.isMainThread();
        workerIsWorker = manager.isWorkerThread();
    });
    EXPECT_FALSE(workerIsMain);
    EXPECT_TRUE(workerIsWorker);
    bool strangerIsMain = true;
    std::thread([&] { strangerIsMain = manager.isMainThread(); }).join();
    EXPECT_FALSE(strangerIsMain);

    EXPECT_EQ(manager.workerNames(), (std::vector<std::string>{"com.morvellan.dispatcher.0",
                                                               "com.morvellan.dispatcher.1",
                                                               "com.morvellan.dispatcher.2"}));
    EXPECT_EQ(manager.managerThreadName(), "com.morvellan.dispatcher.manager");
    EXPECT_EQ(manager.workerSlotCount(), 5);
}

TEST(DispatcherTest, OvercommitWorkerAppearsOnlyForStalledFirstPoolWork)
{
    for (int32_t pool : {0, 1})
    {
        // Outlives the dispatcher, whose destruction still runs the tasks that use it.
        struct Stall
        {
            std::atomic<bool> open{false};
            std::atomic<int> stuck{0};
            std::atomic<int64_t> firstStuckAt{0};
            std::atomic<int64_t> ranAt{-1};
        } stall;
        struct Opener
        {
            ~Opener() { stall.open.store(true); }
            Stall& stall;
        };
        auto dispatcher = makeDispatcher(2, 2);
        Opener opener{stall};
        auto& manager = dispatcher->getQueueMaster().getManager();
        ASSERT_TRUE(waitForLiveWorkers(*dispatcher, 2));
        for (int i = 0; i < 2; ++i)
            dispatcher->async(dispatcher->globalQueue(pool), [&stall] {
                int64_t none = 0;
                stall.firstStuckAt.compare_exchange_strong(none, Detail::steadyMilliseconds());
                stall.stuck.fetch_add(1);
                while (!stall.open.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        ASSERT_TRUE(waitFor([&] { return stall.stuck.load() == 2; }));
        dispatcher->async(dispatcher->globalQueue(pool), [&stall] { stall.ranAt.store(Detail::steadyMilliseconds()); });
        if (pool == 0)
        {
            ASSERT_TRUE(waitFor([&] { return stall.ranAt.load() >= 0; }, 10000));
            EXPECT_GT(stall.ranAt.load() - stall.firstStuckAt.load(), 100);
            EXPECT_EQ(manager.overcommitWorkerCount(), 1);
            EXPECT_EQ(manager.workerNames().back(), "com.morvellan.dispatcher.overcommit.2");
        }
        else
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(stall.ranAt.load(), -1);
            EXPECT_EQ(manager.overcommitWorkerCount(), 0);
        }
    }
}

TEST(DispatcherTest, StoppingRunsQueuedAndDelayedTasks)
{
    auto dispatcher = makeDispatcher(1);
    std::atomic<int> ran{0};
    std::atomic<bool> open{false};
    dispatcher->async(dispatcher->globalQueue(2), [&] {
        while (!open.load())
            std::this_thread::yield();
    });
    for (int i = 0; i < 50; ++i)
        dispatcher->async(dispatcher->globalQueue(2), [&] { ran.fetch_add(1); });
    dispatcher->after(dispatcher->globalQueue(0), 600000, [&] { ran.fetch_add(100); });
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        open.store(true);
    });
    dispatcher.reset();
    opener.join();
    EXPECT_EQ(ran.load(), 150);
}

TEST(DispatcherTest, ShutdownListenersAreToldOnceEachLastRegisteredFirst)
{
    struct Listener : IShutdownListener
    {
        Listener(std::string& log, char name) : log(log), name(name) {}
        void onShutdown(const std::function<void()>& idle) override
        {
            log += name;
            idle();
        }
        std::string& log;
        char name;
    };
    auto dispatcher = makeDispatcher(2);
    std::string log;
    Listener a(log, 'A');
    Listener b(log, 'B');
    Listener c(log, 'C');
    Listener never(log, 'N');
    dispatcher->registerShutdownListener(&a);
    dispatcher->registerShutdownListener(&b);
    dispatcher->registerShutdownListener(&c);
    dispatcher->registerShutdownListener(&a);
    dispatcher->unregisterShutdownListener(&never);
    EXPECT_EQ(log, "");
    dispatcher->unregisterShutdownListener(&b);
    EXPECT_EQ(log, "B");

    bool idleRan = false;
    dispatcher->async(dispatcher->mainQueue(), [&] { idleRan = true; });
    dispatcher->shutdown();
    EXPECT_EQ(log, "BACA");
    EXPECT_TRUE(idleRan) << "the idle callback ran the main queue on the main thread";
    dispatcher->shutdown();
    EXPECT_EQ(log, "BACA");
}

TEST(DispatcherTest, NullHandlesDoNothing)
{
    auto dispatcher = makeDispatcher(1);
    bool ran = false;
    dispatcher->async(nullptr, [&] { ran = true; });
    dispatcher->sync(nullptr, [&] { ran = true; });
    dispatcher->after(nullptr, 0, [&] { ran = true; });
    dispatcher->barrierSync(nullptr, [&] { ran = true; });
    dispatcher->async(dispatcher->globalQueue(0), nullptr, [&] { ran = true; });
    dispatcher->waitGroup(nullptr);
    dispatcher->releaseQueue(nullptr);
    EXPECT_EQ(dispatcher->addQueueContextProvider(nullptr, nullptr), 0u);
    EXPECT_EQ(dispatcher->addProcessExitMonitor(1, nullptr, [] {}), 0u);
    EXPECT_FALSE(dispatcher->removeProcessExitMonitor(0));
    const QueueHandle unknown{999999, 999999};
    dispatcher->sync(&unknown, [&] { ran = true; });
    EXPECT_FALSE(dispatcher->cancelTasks(&unknown));
    EXPECT_FALSE(ran);
}
