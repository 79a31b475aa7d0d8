// Dispatcher queues: a lock-free task FIFO with recycled nodes and per-queue context providers, and the three
// kinds that decide when a task may start (serial, concurrent with barriers, concurrent without barriers).
#pragma once

#include "foundation/dispatcher/IDispatcherMain.h"
#include "foundation/dispatcher/LockFreeList.h"
#include "foundation/thread/FSpinLock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Morvellan::Dispatcher::Detail {

struct Task;

class Queue
{
public:
    static constexpr int32_t kStockNodes = 1000;

    Queue(std::string label, int32_t concurrent);
    // Drops what is still queued (completions run, bodies do not).
    virtual ~Queue();
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    // Released and nothing left.
    virtual bool isFinished() const;
    // A task that may start now, or null. Never blocks.
    virtual Task* tryDequeue() = 0;
    // Told after a task's body has run, before its group and completion.
    virtual void taskFinished(Task* task);

    void push(Task* task);
    Task* pop();
    // Drops every queued task; answers how many.
    int32_t cancelAll();
    bool isEmpty() const { return pending.load() == 0; }
    // Answers whether it was released before.
    bool markReleased() { return released.exchange(true); }
    bool isReleased() const { return released.load(); }

    bool attachProvider(uint64_t id, std::shared_ptr<IQueueContextProvider> provider, int32_t slots);
    bool detachProvider(uint64_t id);
    std::shared_ptr<IQueueContext> context(uint64_t id, int32_t slot);

    uint64_t getId() const { return id; }
    bool isConcurrent() const { return concurrent != 0; }
    const std::string& getLabel() const { return label; }
    int32_t pendingCount() const { return pending.load(); }
    int32_t extraNodeCount() const { return extraNodes.load(); }

protected:
    const uint64_t id;
    const int32_t concurrent;
    const std::string label;
    std::atomic<bool> released{false};
    LockFreeFifo fifo;
    LockFreeLifo spareNodes;
    std::atomic<int32_t> pending{0};
    std::atomic<int32_t> extraNodes{0};

private:
    struct ContextEntry
    {
        std::shared_ptr<IQueueContextProvider> provider;
        std::vector<std::shared_ptr<IQueueContext>> slots;
        Thread::FSpinLock lock;
    };
    using ContextMap = std::unordered_map<uint64_t, std::unique_ptr<ContextEntry>>;

    std::shared_mutex contextLock;
    std::unique_ptr<ContextMap> contexts;
};

class SerialQueue final : public Queue
{
public:
    explicit SerialQueue(std::string label);

    bool isFinished() const override;
    Task* tryDequeue() override;
    void taskFinished(Task* task) override;

private:
    std::atomic<bool> busy{false};
};

// Tasks start in any number; a barrier task waits for the running ones, runs alone and holds back the rest.
class ConcurrentQueue final : public Queue
{
public:
    explicit ConcurrentQueue(std::string label);
    // Also drops a barrier that was taken out and is waiting for its turn.
    ~ConcurrentQueue() override;

    bool isFinished() const override;
    Task* tryDequeue() override;
    void taskFinished(Task* task) override;

private:
    std::atomic<Task*> heldBarrier{nullptr};
    std::atomic<bool> barrierRunning{false};
    Thread::FSpinLock lock;
    std::atomic<int32_t> running{0};
};

class ConcurrentQueueWithoutBarriers final : public Queue
{
public:
    explicit ConcurrentQueueWithoutBarriers(std::string label);

    bool isFinished() const override;
    Task* tryDequeue() override;
    void taskFinished(Task* task) override;

private:
    std::atomic<int32_t> running{0};
};

} // namespace Morvellan::Dispatcher::Detail
