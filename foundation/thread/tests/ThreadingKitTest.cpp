// Thread kit: parked threads, semaphores, mutexes, sleeping and the job queues.
#include "foundation/thread/JobQueue.h"
#include "foundation/thread/ThreadingThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <sched.h>
#include <thread>
#include <vector>

using namespace Morvellan;
using namespace Morvellan::Threading;

namespace {

class FunctionRunnable final : public IRunnable
{
public:
    explicit FunctionRunnable(std::function<void()> function) : function(std::move(function)) {}
    void run() override { function(); }

private:
    std::function<void()> function;
};

class FunctionJob final : public Model::IJob
{
public:
    FunctionJob(std::function<void()> function, std::atomic<int>* destroyed = nullptr)
    : function(std::move(function)), destroyed(destroyed)
    {
    }
    ~FunctionJob() override
    {
        if (destroyed)
            ++*destroyed;
    }
    void run() override { function(); }

private:
    std::function<void()> function;
    std::atomic<int>* destroyed;
};

std::unique_ptr<Model::IJob> job(std::function<void()> function, std::atomic<int>* destroyed = nullptr)
{
    return std::make_unique<FunctionJob>(std::move(function), destroyed);
}

// A worker thread that drains a queue whenever it is woken.
class TestWorker final : public Model::IQueueWorker
{
public:
    explicit TestWorker(JobQueue& queue) : queue(queue), wakeUps(Semaphore::create(0))
    {
        thread = std::thread([this] {
            id = currentThreadId();
            while (wakeUps->wait(-1) && !stopping.load())
                this->queue.processAll();
        });
        while (id.load() == 0)
            std::this_thread::yield();
    }
    ~TestWorker() override
    {
        stopping = true;
        wakeUps->signal();
        thread.join();
    }
    void wake() override { wakeUps->signal(); }
    bool isCurrentThread() override { return Threading::isCurrentThread(id.load()); }

    JobQueue& queue;
    std::unique_ptr<Semaphore> wakeUps;
    std::atomic<ThreadId> id{0};
    std::atomic<bool> stopping{false};
    std::thread thread;
};

} // namespace

TEST(ThreadingThread, RunsOnlyAfterStartAndStartReturnsOnceNamed)
{
    std::atomic<bool> ran{false};
    char name[32] = {};
    auto thread = Thread::create("KitThread", std::make_unique<FunctionRunnable>([&] {
        pthread_getname_np(pthread_self(), name, sizeof(name));
        ran = true;
    }));
    ASSERT_TRUE(thread);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(ran.load());
    EXPECT_TRUE(thread->start());
    EXPECT_FALSE(thread->start());
    thread->join();
    EXPECT_TRUE(ran.load());
    EXPECT_STREQ(name, "KitThread");
}

TEST(ThreadingThread, NeverStartedThreadEndsWithoutRunning)
{
    std::atomic<bool> ran{false};
    auto thread = Thread::create("Parked", std::make_unique<FunctionRunnable>([&] { ran = true; }));
    ASSERT_TRUE(thread);
    thread.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(ran.load());
}

TEST(ThreadingThread, DestroyedOnItsOwnThreadDetachesAndFinishes)
{
    std::unique_ptr<Thread> thread;
    std::atomic<bool> finished{false};
    thread = Thread::create("SelfDestroying", std::make_unique<FunctionRunnable>([&] {
        thread.reset();
        finished = true; // still running: the object was detached, not cancelled
    }));
    ASSERT_TRUE(thread);
    Thread* raw = thread.get();
    raw->start();
    for (int i = 0; i < 1000 && !finished.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(finished.load());
}

TEST(ThreadingThread, PriorityKindsChooseTheSchedulingOfTheThread)
{
    std::atomic<bool> release{false};
    std::atomic<int> policy{-1}, priority{-1};
    auto thread = Thread::create("Prioritised", std::make_unique<FunctionRunnable>([&] {
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sched_param parameters{};
        int current = 0;
        pthread_getschedparam(pthread_self(), &current, &parameters);
        policy = current;
        priority = parameters.sched_priority;
    }));
    ASSERT_TRUE(thread);
    thread->start();
    EXPECT_EQ(thread->setPriority(0), 0);
    EXPECT_EQ(thread->setPriority(7), 0);
    const int result = thread->setPriority(2);
    release = true;
    thread->join();
    if (result == 0)
    {
        EXPECT_EQ(policy.load(), SCHED_RR);
        EXPECT_EQ(priority.load(), 35);
    }
    else
    {
        EXPECT_EQ(result, EPERM);
        EXPECT_EQ(policy.load(), SCHED_OTHER);
    }
    EXPECT_EQ(thread->setAffinity(3), 0);
    EXPECT_EQ(thread->getAffinityTag(), 4);
}

TEST(ThreadingPrimitives, SemaphoreStartsWithItsCount)
{
    auto semaphore = Semaphore::create(2);
    ASSERT_TRUE(semaphore);
    EXPECT_TRUE(semaphore->wait(0));
    EXPECT_TRUE(semaphore->wait(0));
    EXPECT_FALSE(semaphore->wait(0));
    semaphore->signal(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(semaphore->wait(0));
    const int64_t before = nowNanoseconds();
    EXPECT_FALSE(semaphore->wait(30));
    EXPECT_GE(nowNanoseconds() - before, 30000000);
}

TEST(ThreadingPrimitives, MutexIsRecursiveAndSleepWaits)
{
    auto mutex = Mutex::create();
    ASSERT_TRUE(mutex);
    mutex->lock();
    mutex->lock();
    mutex->unlock();
    mutex->unlock();

    int64_t before = nowNanoseconds();
    Threading::sleep(0);
    EXPECT_LT(nowNanoseconds() - before, 5000000);
    before = nowNanoseconds();
    Threading::sleep(20);
    EXPECT_GE(nowNanoseconds() - before, 20000000);
    EXPECT_TRUE(isCurrentThread(currentThreadId()));
}

TEST(JobQueue, ExecuteRunsInlineWithoutAWorker)
{
    JobQueue queue;
    std::thread::id ranOn;
    EXPECT_TRUE(queue.execute(job([&] { ranOn = std::this_thread::get_id(); })));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(JobQueue, ExecuteFromAnotherThreadWaitsForTheWorker)
{
    JobQueue queue;
    TestWorker worker(queue);
    queue.setWorker(&worker);
    std::atomic<bool> ran{false};
    std::thread::id ranOn;
    EXPECT_FALSE(queue.execute(job([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ranOn = std::this_thread::get_id();
        ran = true;
    })));
    EXPECT_TRUE(ran.load());
    EXPECT_EQ(ranOn, worker.thread.get_id());

    // On the worker's own thread execute runs inline instead of waiting for itself.
    std::atomic<bool> inlineResult{false};
    queue.execute(job([&] { inlineResult = queue.execute(job([] {})); }));
    EXPECT_TRUE(inlineResult.load());
    queue.setWorker(nullptr);
}

TEST(JobQueue, ProcessAllRunsOnlyTheJobsQueuedAtItsStart)
{
    JobQueue queue;
    std::vector<int> order;
    std::atomic<int> destroyed{0};
    queue.push(job([&] { order.push_back(1); }, &destroyed));
    queue.push(job([&] {
        order.push_back(2);
        queue.push(job([&] { order.push_back(4); }, &destroyed));
    }, &destroyed));
    queue.push(job([&] { order.push_back(3); }, &destroyed));
    queue.processAll();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(destroyed.load(), 3);
    EXPECT_EQ(queue.processOne(), 0);
    EXPECT_EQ(order.back(), 4);
    EXPECT_EQ(queue.processOne(), 0); // empty
}

TEST(JobQueue, ClearDiscardsJobsAndReleasesWaitingCallers)
{
    JobQueue queue;
    class SilentWorker final : public Model::IQueueWorker
    {
    public:
        void wake() override { ++wakes; }
        bool isCurrentThread() override { return false; }
        std::atomic<int> wakes{0};
    } worker;
    queue.setWorker(&worker);
    std::atomic<int> destroyed{0};
    std::atomic<bool> ran{false};
    queue.push(job([&] { ran = true; }, &destroyed));
    std::thread caller([&] { EXPECT_FALSE(queue.execute(job([&] { ran = true; }, &destroyed))); });
    while (worker.wakes.load() < 2)
        std::this_thread::yield();
    queue.clear();
    caller.join();
    EXPECT_FALSE(ran.load());
    EXPECT_EQ(destroyed.load(), 2);
}

TEST(EventQueue, ForwardsToTheGlobalQueue)
{
    EventQueue events;
    EXPECT_FALSE(events.isWorkerThread());
    std::atomic<int> runs{0};
    events.push(job([&] { ++runs; }));
    EXPECT_EQ(runs.load(), 0);
    EXPECT_TRUE(events.execute(job([&] { ++runs; })));
    EXPECT_EQ(runs.load(), 1);
    globalJobQueue().processAll();
    EXPECT_EQ(runs.load(), 2);

    TestWorker worker(globalJobQueue());
    globalJobQueue().setWorker(&worker);
    std::atomic<bool> onWorker{false};
    EXPECT_FALSE(events.execute(job([&] { onWorker = events.isWorkerThread(); })));
    EXPECT_TRUE(onWorker.load());
    EXPECT_FALSE(events.isWorkerThread());
    globalJobQueue().setWorker(nullptr);
}
