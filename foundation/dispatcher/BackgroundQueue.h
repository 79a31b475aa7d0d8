// A queue pool: its default concurrent queue (a global queue) and the queues callers made in it, taken in turn.
#pragma once

#include "foundation/dispatcher/Queue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace Morvellan::Dispatcher::Detail {

struct Task;

class BackgroundQueue : public std::enable_shared_from_this<BackgroundQueue>
{
public:
    BackgroundQueue();
    ~BackgroundQueue();
    BackgroundQueue(const BackgroundQueue&) = delete;
    BackgroundQueue& operator=(const BackgroundQueue&) = delete;

    uint64_t getId() const { return defaultQueue.getId(); }

    // kind 1: concurrent queue with barriers; anything else: serial. Answers the new queue's id.
    uint64_t createQueue(const std::string& label, int32_t kind);
    // False when the task was not queued (unknown or released queue); the caller drops it.
    bool push(uint64_t queueId, Task* task);
    // The next task that may start, taking the queues in turn.
    Task* nextTask();
    // Null when the queue went at once; otherwise a function that queues the closing task.
    std::function<void()> releaseQueue(uint64_t queueId);
    // As releaseQueue after dropping the queue's tasks; dropped receives their number.
    std::function<void()> releaseAndCancel(uint64_t queueId, int32_t& dropped);
    int32_t cancelTasks(uint64_t queueId);
    bool isEmpty() const { return pending.load() == 0; }
    int32_t pendingCount() const { return pending.load(); }
    std::shared_ptr<Queue> lookup(uint64_t queueId);
    size_t queueCount();

private:
    std::function<void()> release(uint64_t queueId, bool cancel, int32_t& dropped);
    void remove(uint64_t queueId);

    std::atomic<int32_t> pending{0};
    ConcurrentQueueWithoutBarriers defaultQueue;
    std::map<uint64_t, std::shared_ptr<Queue>> queues;
    std::vector<Queue*> rotation;
    std::atomic<uint32_t> cursor{0};
    std::atomic<uint32_t> rotationSize{1};
    std::shared_mutex lock;
};

} // namespace Morvellan::Dispatcher::Detail
