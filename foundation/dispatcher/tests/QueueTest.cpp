// Queues and the task pool on their own: start rules of the three kinds, node recycling, dropping, pool stock.
#include "foundation/dispatcher/BackgroundQueue.h"
#include "foundation/dispatcher/ObjectPool.h"
#include "foundation/dispatcher/Queue.h"
#include "foundation/dispatcher/Task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Morvellan::Dispatcher::Detail;

namespace {

// Runs a task as a worker would: body, queue, group, then the completion.
void run(Task* task)
{
    auto completion = runTask(task);
    if (completion)
        completion();
}

Task* recordingTask(std::string& log, char name, bool barrier = false)
{
    return newTask([&log, name] { log += name; }, barrier, true);
}

} // namespace

TEST(QueueTest, SerialQueueStartsOneTaskAtATimeInPushOrder)
{
    SerialQueue queue("serial");
    std::string log;
    for (char name : {'A', 'B', 'C'})
        queue.push(recordingTask(log, name));
    Task* first = queue.tryDequeue();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(queue.tryDequeue(), nullptr) << "a second task may not start while the first runs";
    run(first);
    while (Task* next = queue.tryDequeue())
        run(next);
    EXPECT_EQ(log, "ABC");
    EXPECT_TRUE(queue.isEmpty());
}

TEST(QueueTest, ConcurrentQueueRunsBarrierAloneBetweenTheTasksAroundIt)
{
    ConcurrentQueue queue("concurrent");
    std::string log;
    queue.push(recordingTask(log, 'A'));
    queue.push(recordingTask(log, 'B'));
    queue.push(recordingTask(log, 'X', true));
    queue.push(recordingTask(log, 'C'));
    queue.push(recordingTask(log, 'D'));

    Task* a = queue.tryDequeue();
    Task* b = queue.tryDequeue();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(queue.tryDequeue(), nullptr) << "the barrier waits for A and B";
    run(a);
    EXPECT_EQ(queue.tryDequeue(), nullptr) << "B still runs";
    run(b);
    Task* x = queue.tryDequeue();
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->barrier);
    EXPECT_EQ(queue.tryDequeue(), nullptr) << "nothing starts beside a running barrier";
    run(x);
    Task* c = queue.tryDequeue();
    Task* d = queue.tryDequeue();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(d, nullptr);
    run(c);
    run(d);
    EXPECT_EQ(log, "ABXCD");
}

TEST(QueueTest, BarrierOnIdleConcurrentQueueStartsAtOnceAndWithoutBarriersItIsAnOrdinaryTask)
{
    std::string log;
    ConcurrentQueue withBarriers("with");
    withBarriers.push(recordingTask(log, 'X', true));
    Task* x = withBarriers.tryDequeue();
    ASSERT_NE(x, nullptr);
    run(x);

    ConcurrentQueueWithoutBarriers without("without");
    without.push(recordingTask(log, 'Y', true));
    without.push(recordingTask(log, 'Z'));
    Task* y = without.tryDequeue();
    Task* z = without.tryDequeue();
    ASSERT_NE(y, nullptr);
    ASSERT_NE(z, nullptr) << "a barrier mark changes nothing here";
    run(y);
    run(z);
    EXPECT_EQ(log, "XYZ");
}

TEST(QueueTest, BurstKeepsAtMostThousandNodesMadeOnDemand)
{
    SerialQueue queue("burst");
    std::vector<Task*> tasks;
    for (int i = 0; i < 5000; ++i)
        queue.push(newTask([] {}, false, true));
    EXPECT_EQ(queue.extraNodeCount(), 4000);
    EXPECT_EQ(queue.pendingCount(), 5000);
    while (Task* task = queue.pop())
        freeTask(task);
    EXPECT_EQ(queue.extraNodeCount(), 1000);
    EXPECT_TRUE(queue.isEmpty());
}

TEST(QueueTest, CancelAllRunsCompletionsButNoBodies)
{
    SerialQueue queue("cancel");
    int bodies = 0;
    int completions = 0;
    for (int i = 0; i < 3; ++i)
    {
        Task* task = newTask([&bodies] { ++bodies; }, false, true);
        setCompletion(task, [&completions] { ++completions; });
        queue.push(task);
    }
    EXPECT_EQ(queue.cancelAll(), 3);
    EXPECT_EQ(queue.cancelAll(), 0);
    EXPECT_EQ(bodies, 0);
    EXPECT_EQ(completions, 3);
}

TEST(QueueTest, ReleasedSerialQueueIsFinishedOnlyAfterItsRunningTaskAndFifo)
{
    SerialQueue queue("released");
    queue.push(newTask([] {}, false, true));
    queue.push(newTask([] {}, false, true));
    Task* running = queue.tryDequeue();
    EXPECT_FALSE(queue.markReleased());
    EXPECT_TRUE(queue.markReleased());
    EXPECT_FALSE(queue.isFinished());
    run(running);
    EXPECT_FALSE(queue.isFinished()) << "one task left";
    run(queue.tryDequeue());
    EXPECT_TRUE(queue.isFinished());
}

TEST(QueueTest, ContextProvidersGiveOneContextPerSlotAndDetach)
{
    struct Context : Morvellan::Dispatcher::IQueueContext
    {
    };
    struct Provider : Morvellan::Dispatcher::IQueueContextProvider
    {
        std::shared_ptr<Morvellan::Dispatcher::IQueueContext> createContext() override
        {
            ++made;
            return std::make_shared<Context>();
        }
        int made = 0;
    };
    auto provider = std::make_shared<Provider>();
    ConcurrentQueue concurrent("c");
    SerialQueue serial("s");
    EXPECT_EQ(concurrent.context(1, 0), nullptr);
    concurrent.attachProvider(1, provider, 4);
    serial.attachProvider(2, provider, 4);
    auto first = concurrent.context(1, 0);
    EXPECT_EQ(concurrent.context(1, 0), first);
    EXPECT_NE(concurrent.context(1, 3), first);
    EXPECT_EQ(serial.context(2, 0), serial.context(2, 3)) << "a serial queue keeps one context";
    EXPECT_EQ(provider->made, 3);
    EXPECT_TRUE(concurrent.detachProvider(1));
    EXPECT_FALSE(concurrent.detachProvider(1));
    EXPECT_EQ(concurrent.context(1, 0), nullptr);
    EXPECT_TRUE(concurrent.attachProvider(9, nullptr, 0)) << "no map at all";
}

TEST(TaskPoolTest, BurstBeyondStockIsTrimmedBackToStock)
{
    ObjectPool pool;
    EXPECT_EQ(pool.freeCount(), 500);
    std::vector<void*> blocks;
    for (int i = 0; i < 600; ++i)
        blocks.push_back(pool.allocate(1));
    EXPECT_EQ(pool.freeCount(), 0);
    EXPECT_EQ(pool.surplusCount(), 100);
    for (void* block : blocks)
    {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        pool.release(block);
    }
    EXPECT_EQ(pool.freeCount(), 600);
    pool.trim();
    EXPECT_EQ(pool.freeCount(), 500);
    EXPECT_EQ(pool.surplusCount(), 0);
}

TEST(TaskTest, QueueIsToldBeforeCompletionRunsAndEmptyBodyThrows)
{
    std::string log;
    SerialQueue queue("order");
    Task* task = newTask([&log] { log += "body;"; }, false, true);
    setCompletion(task, [&log] { log += "completion;"; });
    queue.push(task);
    queue.push(recordingTask(log, 'N'));
    Task* taken = queue.tryDequeue();
    auto completion = runTask(taken);
    // The serial queue lets its next task start before the finished task's completion has run.
    Task* next = queue.tryDequeue();
    ASSERT_NE(next, nullptr);
    completion();
    run(next);
    EXPECT_EQ(log, "body;completion;N");

    Task* empty = newTask(nullptr, false, false);
    EXPECT_THROW(runTask(empty), std::bad_function_call);
    freeTask(empty);
}

TEST(QueuePoolTest, SuccessiveTakesStartAtTheNextQueueInTurn)
{
    auto pool = std::make_shared<BackgroundQueue>();
    const uint64_t a = pool->createQueue("A", 1);
    const uint64_t b = pool->createQueue("B", 1);
    std::string log;
    for (int i = 0; i < 2; ++i)
    {
        pool->push(pool->getId(), recordingTask(log, 'd'));
        pool->push(a, recordingTask(log, 'a'));
        pool->push(b, recordingTask(log, 'b'));
    }
    EXPECT_EQ(pool->pendingCount(), 6);
    while (Task* task = pool->nextTask())
        run(task);
    EXPECT_EQ(log, "dabdab");
    EXPECT_TRUE(pool->isEmpty());
    Task* refused = recordingTask(log, 'x');
    EXPECT_FALSE(pool->push(12345678, refused)) << "unknown queue";
    dropTask(refused);
}
