// Queues: push and pop on the lock-free FIFO, node recycling, the start rules of the three kinds and the
// per-worker contexts of attached providers.
#include "foundation/dispatcher/Queue.h"

#include "foundation/dispatcher/Task.h"

#include <mutex>

namespace Morvellan::Dispatcher::Detail {
namespace {
std::atomic<uint64_t> nextQueueId{1};
}

Queue::Queue(std::string label, int32_t concurrent)
    : id(nextQueueId.fetch_add(1)), concurrent(concurrent), label(std::move(label))
{
    for (int32_t i = 0; i < kStockNodes; ++i)
        spareNodes.push(makeNode());
}

Queue::~Queue()
{
    cancelAll();
    while (LockFreeNode* node = spareNodes.pop())
        deleteNode(node);
}

bool Queue::isFinished() const
{
    return released.load() && pending.load() == 0;
}

void Queue::taskFinished(Task*)
{
}

void Queue::push(Task* task)
{
    task->queue = this;
    LockFreeNode* node = spareNodes.pop();
    if (!node)
    {
        node = makeNode();
        extraNodes.fetch_add(1);
    }
    // Counted before it can be seen, so a taker never drives the count below zero.
    pending.fetch_add(1);
    fifo.enqueue(node, task);
}

Task* Queue::pop()
{
    void* value = nullptr;
    LockFreeNode* node = fifo.dequeue(value);
    if (!node)
        return nullptr;
    pending.fetch_sub(1);
    // Steady pushing and popping reuses nodes; only bursts beyond the stock give nodes back.
    if (extraNodes.load() <= kStockNodes)
    {
        spareNodes.push(node);
    }
    else
    {
        extraNodes.fetch_sub(1);
        deleteNode(node);
    }
    return static_cast<Task*>(value);
}

int32_t Queue::cancelAll()
{
    int32_t dropped = 0;
    while (Task* task = pop())
    {
        dropTask(task);
        ++dropped;
    }
    return dropped;
}

bool Queue::attachProvider(uint64_t providerId, std::shared_ptr<IQueueContextProvider> provider, int32_t slots)
{
    if (!provider)
    {
        std::unique_lock guard(contextLock);
        if (!contexts)
            return true;
        const bool found = contexts->erase(providerId) > 0;
        if (contexts->empty())
            contexts.reset();
        return found;
    }
    std::unique_lock guard(contextLock);
    if (!contexts)
        contexts = std::make_unique<ContextMap>();
    if (contexts->find(providerId) == contexts->end())
    {
        auto entry = std::make_unique<ContextEntry>();
        entry->provider = std::move(provider);
        entry->slots.resize(static_cast<size_t>(slots > 0 ? slots : 1));
        contexts->emplace(providerId, std::move(entry));
    }
    return true;
}

bool Queue::detachProvider(uint64_t providerId)
{
    std::unique_lock guard(contextLock);
    if (!contexts)
        return false;
    const bool found = contexts->erase(providerId) > 0;
    if (contexts->empty())
        contexts.reset();
    return found;
}

std::shared_ptr<IQueueContext> Queue::context(uint64_t providerId, int32_t slot)
{
    std::shared_lock guard(contextLock);
    if (!contexts)
        return {};
    auto found = contexts->find(providerId);
    if (found == contexts->end())
        return {};
    ContextEntry& entry = *found->second;
    const size_t index = concurrent ? static_cast<size_t>(slot) : 0;
    if (index >= entry.slots.size())
        return {};
    std::lock_guard slotGuard(entry.lock);
    if (!entry.slots[index])
        entry.slots[index] = entry.provider->createContext();
    return entry.slots[index];
}

SerialQueue::SerialQueue(std::string label) : Queue(std::move(label), 0)
{
}

bool SerialQueue::isFinished() const
{
    return !busy.load() && Queue::isFinished();
}

Task* SerialQueue::tryDequeue()
{
    // Read before the swap: the workers that the gate lets through together then only share the flag's cache
    // line instead of taking it from each other in turn. The answer is the one the swap would give.
    if (busy.load(std::memory_order_relaxed) || pending.load(std::memory_order_relaxed) == 0)
        return nullptr;
    bool idle = false;
    if (!busy.compare_exchange_strong(idle, true))
        return nullptr;
    if (Task* task = pop())
        return task;
    busy.store(false);
    return nullptr;
}

void SerialQueue::taskFinished(Task*)
{
    busy.store(false);
}

ConcurrentQueue::ConcurrentQueue(std::string label) : Queue(std::move(label), 1)
{
}

ConcurrentQueue::~ConcurrentQueue()
{
    if (Task* held = heldBarrier.exchange(nullptr))
        dropTask(held);
}

bool ConcurrentQueue::isFinished() const
{
    return running.load() == 0 && heldBarrier.load() == nullptr && Queue::isFinished();
}

Task* ConcurrentQueue::tryDequeue()
{
    std::lock_guard guard(lock);
    Task* held = heldBarrier.load();
    if (!held)
    {
        if (barrierRunning.load() || pending.load() == 0)
            return nullptr;
        Task* task = pop();
        if (!task)
            return nullptr;
        if (!task->barrier)
        {
            running.fetch_add(1);
            return task;
        }
        heldBarrier.store(task);
        held = task;
    }
    if (running.load() != 0)
        return nullptr;
    barrierRunning.store(true);
    running.fetch_add(1);
    heldBarrier.store(nullptr);
    return held;
}

void ConcurrentQueue::taskFinished(Task* task)
{
    // The queue may be gone as soon as the count falls: decide before.
    if (task->barrier)
    {
        barrierRunning.store(false);
        running.fetch_sub(1);
    }
    else
    {
        running.fetch_sub(1);
    }
}

ConcurrentQueueWithoutBarriers::ConcurrentQueueWithoutBarriers(std::string label) : Queue(std::move(label), 1)
{
}

bool ConcurrentQueueWithoutBarriers::isFinished() const
{
    return running.load() == 0 && Queue::isFinished();
}

Task* ConcurrentQueueWithoutBarriers::tryDequeue()
{
    if (pending.load() == 0)
        return nullptr;
    Task* task = pop();
    if (!task)
        return nullptr;
    running.fetch_add(1);
    return task;
}

void ConcurrentQueueWithoutBarriers::taskFinished(Task*)
{
    running.fetch_sub(1);
}

} // namespace Morvellan::Dispatcher::Detail
