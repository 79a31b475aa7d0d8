// Task groups: finalizers, waiting from the main thread, workers and other threads, released groups.
#include "foundation/dispatcher/Group.h"
#include "foundation/dispatcher/tests/DispatcherTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Morvellan::Dispatcher;
using namespace DispatcherTestSupport;

TEST(GroupTest, FinalizerOnMainQueueRunsOnceAfterTheLastTask)
{
    auto dispatcher = makeDispatcher(4);
    QueueHandle* queue = dispatcher->createQueue("group", kConcurrentQueue, 0);
    GroupHandle* group = dispatcher->createGroup();
    std::atomic<int> finished{0};
    std::atomic<int> finalizerRuns{0};
    int finishedAtFinalizer = -1;
    const auto mainThread = std::this_thread::get_id();
    std::thread::id finalizerThread;
    for (int i = 0; i < 3; ++i)
        dispatcher->async(queue, group, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            finished.fetch_add(1);
        });
    dispatcher->setGroupFinalizerTask(group, dispatcher->mainQueue(), [&] {
        finishedAtFinalizer = finished.load();
        finalizerThread = std::this_thread::get_id();
        finalizerRuns.fetch_add(1);
    });
    dispatcher->waitGroup(group); // pumps the main queue meanwhile
    EXPECT_EQ(finalizerRuns.load(), 1);
    EXPECT_EQ(finishedAtFinalizer, 3);
    EXPECT_EQ(finalizerThread, mainThread);
    EXPECT_TRUE(group->group.lock()->wait(0));
    dispatcher->releaseGroup(group);
    dispatcher->releaseQueue(queue);
}

TEST(GroupTest, FinalizerOfIdleGroupIsPushedAtOnceAndFreshGroupWaitReturns)
{
    auto dispatcher = makeDispatcher(2);
    GroupHandle* group = dispatcher->createGroup();
    EXPECT_TRUE(group->group.lock()->wait(0)) << "the default finalizer runs on the waiting thread";
    std::atomic<bool> ran{false};
    dispatcher->setGroupFinalizerTask(group, dispatcher->globalQueue(0), [&] { ran.store(true); });
    EXPECT_TRUE(waitFor([&] { return ran.load(); }));
    dispatcher->waitGroup(group);
    dispatcher->releaseGroup(group);
    EXPECT_EQ(dispatcher->getGroupRegistry().size(), 0u);
}

TEST(GroupTest, TimedWaitFailsWhileTaskRunsAndLaterSucceeds)
{
    auto dispatcher = makeDispatcher(2);
    GroupHandle* handle = dispatcher->createGroup();
    auto group = handle->group.lock();
    dispatcher->async(dispatcher->globalQueue(0), handle,
                      [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    EXPECT_FALSE(group->wait(10));
    EXPECT_TRUE(group->wait(-1));
    EXPECT_EQ(group->pendingCount(), 0);
    dispatcher->releaseGroup(handle);
}

TEST(GroupTest, EveryConcurrentWaiterWaitsForTheGroupsTasks)
{
    auto dispatcher = makeDispatcher(2);
    GroupHandle* group = dispatcher->createGroup();
    std::atomic<bool> open{false};
    std::atomic<bool> taskDone{false};
    dispatcher->async(dispatcher->globalQueue(1), group, [&] {
        while (!open.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        taskDone.store(true);
    });
    std::atomic<int> returned{0};
    std::atomic<int> returnedEarly{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            dispatcher->waitGroup(group);
            if (!taskDone.load())
                returnedEarly.fetch_add(1);
            returned.fetch_add(1);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(returned.load(), 0);
    open.store(true);
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(returnedEarly.load(), 0);
    dispatcher->releaseGroup(group);
}

TEST(GroupTest, WorkerWaitingOnGroupKeepsRunningPoolTasks)
{
    auto dispatcher = makeDispatcher(1);
    GroupHandle* group = dispatcher->createGroup();
    std::atomic<bool> inner{false};
    // With one worker, the group's task can only run if the waiting worker runs it itself.
    dispatcher->sync(dispatcher->globalQueue(0), [&] {
        dispatcher->async(dispatcher->globalQueue(0), group, [&] { inner.store(true); });
        dispatcher->waitGroup(group);
    });
    EXPECT_TRUE(inner.load());
    dispatcher->releaseGroup(group);
}

TEST(GroupTest, TaskOfReleasedGroupRunsOutsideItAndReleasedGroupLeavesRegistryWhenDone)
{
    auto dispatcher = makeDispatcher(2);
    GroupHandle* handle = dispatcher->createGroup();
    std::shared_ptr<Detail::Group> group = handle->group.lock();
    std::atomic<bool> open{false};
    dispatcher->async(dispatcher->globalQueue(0), handle, [&] {
        while (!open.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const GroupHandle copy{group};
    dispatcher->releaseGroup(handle);
    EXPECT_EQ(dispatcher->getGroupRegistry().size(), 1u) << "kept while its task is pending";
    std::atomic<bool> outside{false};
    dispatcher->async(dispatcher->globalQueue(0), &copy, [&] { outside.store(true); });
    EXPECT_EQ(group->pendingCount(), 1);
    open.store(true);
    EXPECT_TRUE(waitFor([&] { return outside.load() && dispatcher->getGroupRegistry().size() == 0; }));
}

TEST(GroupTest, CancelledGroupTaskDoesNotKeepWaitersWaiting)
{
    auto dispatcher = makeDispatcher(1);
    QueueHandle* queue = dispatcher->createQueue("cancel", kSerialQueue, 0);
    GroupHandle* group = dispatcher->createGroup();
    std::atomic<bool> open{false};
    std::atomic<bool> started{false};
    dispatcher->async(queue, [&] {
        started.store(true);
        while (!open.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ASSERT_TRUE(waitFor([&] { return started.load(); }));
    bool ran = false;
    dispatcher->async(queue, group, [&] { ran = true; });
    dispatcher->cancelTasks(queue);
    std::thread waiter([&] { dispatcher->waitGroup(group); });
    waiter.join();
    EXPECT_FALSE(ran);
    open.store(true);
    dispatcher->releaseGroup(group);
    dispatcher->releaseQueue(queue);
}

TEST(GroupTest, ReleasingQueueWithGroupTaskLetsTheFinalizerPushIntoTheSamePool)
{
    auto dispatcher = makeDispatcher(1);
    QueueHandle* queue = dispatcher->createQueue("released", kSerialQueue, 1);
    GroupHandle* group = dispatcher->createGroup();
    std::atomic<bool> open{false};
    std::atomic<bool> started{false};
    dispatcher->async(queue, [&] {
        started.store(true);
        while (!open.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ASSERT_TRUE(waitFor([&] { return started.load(); }));
    bool ran = false;
    dispatcher->async(queue, group, [&] { ran = true; });
    std::atomic<bool> finalized{false};
    dispatcher->setGroupFinalizerTask(group, dispatcher->globalQueue(1), [&] { finalized.store(true); });
    // Dropping the group's task finishes the group, whose finalizer is pushed into the pool being changed.
    dispatcher->releaseQueueHandle(queue);
    open.store(true);
    EXPECT_TRUE(waitFor([&] { return finalized.load(); }));
    EXPECT_FALSE(ran);
    dispatcher->releaseGroup(group);
}
