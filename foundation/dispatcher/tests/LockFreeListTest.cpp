// Lock-free FIFO and LIFO: order, emptiness and exactly-once delivery under contention.
#include "foundation/dispatcher/LockFreeList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Morvellan::Dispatcher::Detail;

TEST(LockFreeListTest, FifoKeepsOrderAndLifoReverses)
{
    LockFreeFifo fifo;
    LockFreeLifo lifo;
    void* value = nullptr;
    EXPECT_EQ(fifo.dequeue(value), nullptr);
    EXPECT_EQ(lifo.pop(), nullptr);
    std::vector<LockFreeNode*> nodes;
    for (intptr_t i = 1; i <= 5; ++i)
        fifo.enqueue(makeNode(), reinterpret_cast<void*>(i));
    for (intptr_t i = 1; i <= 5; ++i)
    {
        LockFreeNode* node = fifo.dequeue(value);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(reinterpret_cast<intptr_t>(value), i);
        nodes.push_back(node);
    }
    EXPECT_EQ(fifo.dequeue(value), nullptr);
    for (LockFreeNode* node : nodes)
        lifo.push(node);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        EXPECT_EQ(lifo.pop(), *it);
    EXPECT_EQ(lifo.pop(), nullptr);
    for (LockFreeNode* node : nodes)
        deleteNode(node);
}

// Producers recycle nodes through a shared spare LIFO, as queues do, so nodes are reused while others read them.
TEST(LockFreeListTest, ContendedFifoDeliversEveryValueOnceInProducerOrder)
{
    constexpr int kProducers = 4;
    constexpr int kConsumers = 4;
    constexpr intptr_t kPerProducer = 100000;
    LockFreeFifo fifo;
    LockFreeLifo spares;
    std::atomic<intptr_t> received{0};
    std::vector<std::atomic<intptr_t>> lastSeen(kProducers);
    std::vector<std::atomic<int>> counts(kProducers * kPerProducer);
    std::atomic<bool> orderBroken{false};
    std::atomic<int> producersDone{0};

    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back([&, p] {
            for (intptr_t i = 0; i < kPerProducer; ++i)
            {
                LockFreeNode* node = spares.pop();
                if (!node)
                    node = makeNode();
                fifo.enqueue(node, reinterpret_cast<void*>((p * kPerProducer + i) + 1));
            }
            producersDone.fetch_add(1);
        });
    for (int c = 0; c < kConsumers; ++c)
        threads.emplace_back([&] {
            std::vector<intptr_t> mine(kProducers, -1);
            for (;;)
            {
                void* value = nullptr;
                LockFreeNode* node = fifo.dequeue(value);
                if (!node)
                {
                    if (producersDone.load() == kProducers && received.load() == kProducers * kPerProducer)
                        return;
                    continue;
                }
                spares.push(node);
                const intptr_t item = reinterpret_cast<intptr_t>(value) - 1;
                const intptr_t producer = item / kPerProducer;
                const intptr_t index = item % kPerProducer;
                // One consumer sees each producer's items in increasing order.
                if (index <= mine[producer])
                    orderBroken.store(true);
                mine[producer] = index;
                counts[item].fetch_add(1);
                received.fetch_add(1);
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(orderBroken.load());
    for (auto& count : counts)
        ASSERT_EQ(count.load(), 1);
    while (LockFreeNode* node = spares.pop())
        deleteNode(node);
}
