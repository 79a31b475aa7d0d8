// Many producers against serial and concurrent queues: every task runs once, serial order holds, the task pool and
// the queues' node counts come back to where they started.
#include "foundation/dispatcher/ObjectPool.h"
#include "foundation/dispatcher/tests/DispatcherTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Morvellan::Dispatcher;
using namespace DispatcherTestSupport;

namespace {

constexpr int kProducers = 8;
constexpr uint64_t kTasks = 1000000;
constexpr uint64_t kPerProducer = kTasks / kProducers;

struct Tally
{
    std::unique_ptr<std::atomic<uint8_t>[]> runs{new std::atomic<uint8_t>[kTasks]()};
    // Per serial queue: the next sequence number expected, and whether a task of it is running.
    std::atomic<uint64_t> nextInSerial[kProducers] = {};
    std::atomic<int> insideSerial[kProducers] = {};
    std::atomic<uint64_t> done{0};
    std::atomic<bool> orderBroken{false};
    std::atomic<bool> overlap{false};
};

} // namespace

TEST(DispatcherStressTest, MillionTasksFromEightProducersRunOnceInSerialOrderWithoutLeaks)
{
    auto& pool = Detail::ObjectPool::processPool();
    auto dispatcher = makeDispatcher(8);
    dispatcher->runMainQueue(0);
    const int32_t freeAtStart = pool.freeCount();
    const int32_t surplusAtStart = pool.surplusCount();

    std::vector<QueueHandle*> serial;
    for (int p = 0; p < kProducers; ++p)
        serial.push_back(dispatcher->createQueue("serial", kSerialQueue, p % 3));
    QueueHandle* concurrent = dispatcher->createQueue("concurrent", kConcurrentQueue, 0);
    auto tally = std::make_shared<Tally>();
    Tally* t = tally.get();

    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            uint64_t sequence = 0;
            for (uint64_t i = 0; i < kPerProducer; ++i)
            {
                const uint64_t id = p * kPerProducer + i;
                if (i % 2 == 0)
                {
                    const uint64_t expected = sequence++;
                    dispatcher->async(serial[p], [t, id, expected] {
                        const int queue = static_cast<int>(id / kPerProducer);
                        if (t->insideSerial[queue].fetch_add(1) != 0)
                            t->overlap.store(true);
                        if (t->nextInSerial[queue].exchange(expected + 1) != expected)
                            t->orderBroken.store(true);
                        t->runs[id].fetch_add(1);
                        t->insideSerial[queue].fetch_sub(1);
                        t->done.fetch_add(1);
                    });
                }
                else
                {
                    const QueueHandle* target = i % 4 == 1 ? concurrent : dispatcher->globalQueue(static_cast<int>(i % 3));
                    dispatcher->async(target, [t, id] {
                        t->runs[id].fetch_add(1);
                        t->done.fetch_add(1);
                    });
                }
            }
        });
    for (auto& producer : producers)
        producer.join();
    ASSERT_TRUE(waitFor([&] { return t->done.load() == kTasks; }, 60000)) << t->done.load();

    EXPECT_FALSE(t->orderBroken.load());
    EXPECT_FALSE(t->overlap.load());
    for (uint64_t id = 0; id < kTasks; ++id)
        ASSERT_EQ(t->runs[id].load(), 1) << "task " << id;

    for (QueueHandle* queue : serial)
        dispatcher->releaseQueue(queue);
    dispatcher->releaseQueue(concurrent);
    // Blocks of the last tasks go back just after their bodies; the main thread then trims the surplus.
    EXPECT_TRUE(waitFor([&] {
        dispatcher->runMainQueue(0);
        return pool.freeCount() == freeAtStart && pool.surplusCount() == surplusAtStart;
    }));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(waitFor([&] { return dispatcher->getQueueMaster().pool(dispatcher->globalQueue(i)->poolId)->queueCount() == (i == 2 ? 1u : 0u); }));
}
