// Queue pools: routing pushes by queue id, round robin among the pool's queues, and releasing created queues
// through a closing task that runs after everything they hold.
#include "foundation/dispatcher/BackgroundQueue.h"

#include "foundation/dispatcher/Task.h"

#include <mutex>

namespace Morvellan::Dispatcher::Detail {

BackgroundQueue::BackgroundQueue() : defaultQueue("")
{
}

BackgroundQueue::~BackgroundQueue() = default;

uint64_t BackgroundQueue::createQueue(const std::string& label, int32_t kind)
{
    std::shared_ptr<Queue> queue;
    if (kind == 1)
        queue = std::make_shared<ConcurrentQueue>(label);
    else
        queue = std::make_shared<SerialQueue>(label);
    const uint64_t id = queue->getId();
    std::unique_lock guard(lock);
    rotation.push_back(queue.get());
    queues.emplace(id, std::move(queue));
    rotationSize.fetch_add(1);
    return id;
}

bool BackgroundQueue::push(uint64_t queueId, Task* task)
{
    if (queueId == getId())
    {
        pending.fetch_add(1);
        defaultQueue.push(task);
        return true;
    }
    std::shared_lock guard(lock);
    auto found = queues.find(queueId);
    if (found == queues.end() || found->second->isReleased())
        return false;
    // Counted first, so that a taker that finds the task never drives the count below zero.
    pending.fetch_add(1);
    found->second->push(task);
    return true;
}

Task* BackgroundQueue::nextTask()
{
    if (pending.load() == 0)
        return nullptr;
    const uint32_t start = cursor.fetch_add(1);
    const uint32_t size = rotationSize.load();
    if (size == 0)
        return nullptr;
    for (uint32_t i = 0; i < size; ++i)
    {
        const uint32_t position = (start + i) % size;
        Task* task = nullptr;
        if (position == 0)
        {
            task = defaultQueue.tryDequeue();
        }
        else
        {
            // Held while the queue decides, so that its removal waits for the decision.
            std::shared_lock guard(lock);
            if (position - 1 >= rotation.size())
                return nullptr;
            task = rotation[position - 1]->tryDequeue();
        }
        if (task)
        {
            pending.fetch_sub(1);
            return task;
        }
    }
    return nullptr;
}

std::function<void()> BackgroundQueue::releaseQueue(uint64_t queueId)
{
    int32_t dropped = 0;
    return release(queueId, false, dropped);
}

std::function<void()> BackgroundQueue::releaseAndCancel(uint64_t queueId, int32_t& dropped)
{
    return release(queueId, true, dropped);
}

std::function<void()> BackgroundQueue::release(uint64_t queueId, bool cancel, int32_t& dropped)
{
    dropped = 0;
    std::shared_ptr<Queue> queue = lookup(queueId);
    if (!queue)
        return {};
    // Released first, so that nothing lands behind the dropped tasks. Their completions run without the pool's
    // lock: a completion may push (a group finalizer) into this very pool.
    queue->markReleased();
    if (cancel)
    {
        dropped = queue->cancelAll();
        pending.fetch_sub(dropped);
    }
    if (queue->isFinished())
    {
        remove(queueId);
        return {};
    }
    std::weak_ptr<BackgroundQueue> pool = weak_from_this();
    return [pool, queue] {
        Task* closing = newTask([] {}, true, true);
        setCompletion(closing, [pool, queue] {
            if (std::shared_ptr<BackgroundQueue> owner = pool.lock())
                owner->remove(queue->getId());
        });
        std::shared_ptr<BackgroundQueue> owner = pool.lock();
        if (!owner)
        {
            dropTask(closing);
            return;
        }
        owner->pending.fetch_add(1);
        // Past the released check: the closing task is the queue's last.
        queue->push(closing);
    };
}

void BackgroundQueue::remove(uint64_t queueId)
{
    std::shared_ptr<Queue> last;
    std::unique_lock guard(lock);
    auto found = queues.find(queueId);
    if (found == queues.end())
        return;
    for (auto entry = rotation.begin(); entry != rotation.end(); ++entry)
    {
        if ((*entry)->getId() == queueId)
        {
            rotation.erase(entry);
            rotationSize.fetch_sub(1);
            break;
        }
    }
    last = std::move(found->second);
    queues.erase(found);
}

int32_t BackgroundQueue::cancelTasks(uint64_t queueId)
{
    if (queueId == getId())
        return 0;
    std::shared_ptr<Queue> queue = lookup(queueId);
    if (!queue || queue->isReleased())
        return 0;
    const int32_t dropped = queue->cancelAll();
    pending.fetch_sub(dropped);
    return dropped;
}

std::shared_ptr<Queue> BackgroundQueue::lookup(uint64_t queueId)
{
    std::shared_lock guard(lock);
    auto found = queues.find(queueId);
    if (found == queues.end())
        return {};
    return found->second;
}

size_t BackgroundQueue::queueCount()
{
    std::shared_lock guard(lock);
    return queues.size();
}

} // namespace Morvellan::Dispatcher::Detail
